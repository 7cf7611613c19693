#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "framework/assets.hpp"
#include "framework/image.hpp"
#include "framework/pattern.hpp"
#include "framework/semver.hpp"

namespace framework {

struct ProductInfo {
    std::string product_name;
    SemanticVersion app_version;
    std::string author_text;
    std::string description;
};

enum class Theme { light, dark };

struct WindowSettings {
    std::string label;
    std::string page;
    std::string caption;
    double width = 800;
    double height = 600;
    std::optional<double> x, y;
    std::optional<double> min_width, min_height, max_width, max_height;
    std::optional<std::string> user_agent;
    std::optional<std::string> extra_browser_args;
    bool file_drop = true;
    bool centered = false;
    bool resizable = true;
    bool maximizable = true;
    bool minimizable = true;
    bool closable = true;
    bool fullscreen = false;
    bool take_focus = true;
    bool transparent = false;
    // What the window and its web view show where the page has not drawn yet, including
    // before its first frame; none: the toolkit's and the web view's own defaults.
    std::optional<RgbaColour> background_colour;
    // Off: the web view paints without GPU compositing. Where the GL stack is itself
    // software, a small page then shows far sooner and animates at a fraction of the CPU.
    bool gpu_compositing = true;
    bool start_maximized = false;
    bool start_visible = true;
    bool decorated = true;
    bool always_on_top = false;
    bool content_protected = false;
    bool hide_from_taskbar = false;
    std::optional<Theme> theme;
    // Settings of other operating systems; no effect here.
    std::optional<std::string> tab_group;
    bool hide_title_text = false;
    bool first_click_through = false;
};

struct CommandLineArgument {
    std::string arg_name;
    std::optional<char> short_letter;
    bool takes_value = false;
};

struct TraySettings {
    std::filesystem::path icon_path;
    std::optional<std::string> tray_title;
};

struct RemoteOriginAccess {
    std::string domain;
    std::vector<std::string> windows;
    std::vector<std::string> plugins;
    std::optional<std::string> scheme;
    bool api_allowed = false;
};

struct SecuritySettings {
    std::optional<std::string> content_policy;
    std::optional<std::string> dev_content_policy;
    bool freeze_prototype = false;
    bool plain_http_origin = false;
    bool keep_content_policy = false;
    std::vector<RemoteOriginAccess> remote_access;
};

// Which features of the page API are carried out; everything else is refused.
struct PageApiAllowlist {
    bool app_version = false;
    bool app_name = false;
    bool framework_version = false;
    bool window_queries = false;  // scale factor, positions, sizes, states, title, monitors, theme
    bool toggle_devtools = false;
    bool shell_open = false;
    bool events = false;
    bool command_line = false;
    bool notification_permission = false;  // answers "denied" / false
};

enum class WebViewRuntime { installed, fixed_folder };

struct AppContext {
    ProductInfo package;
    std::string identifier;
    std::vector<WindowSettings> window_settings;
    std::vector<CommandLineArgument> command_line;
    TraySettings tray;
    SecuritySettings security;
    bool page_api_object = false;
    PageApiAllowlist page_api_allowlist;
    Pattern shell_open_pattern;
    EmbeddedAssetTable assets;
    RgbaImage window_icon;
    RgbaImage tray_icon;
    WebViewRuntime webview_runtime = WebViewRuntime::installed;
    std::vector<std::filesystem::path> bundle_icons;
    std::filesystem::path asset_folder;
};

}  // namespace framework
