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

// How another system draws a window's title bar; only the default style is described here.
enum class TitleBarStyle { standard };

struct WindowSettings {
    std::string label;
    std::string page;
    std::string caption;
    double width = 800;
    double height = 600;
    std::optional<double> x, y;
    std::optional<double> min_width, min_height, max_width, max_height;
    std::optional<std::string> user_agent;
    std::optional<std::string> extra_browser_args;  // no effect here: WebKitGTK takes none
    bool file_drop = true;
    bool centered = false;
    bool resizable = true;
    bool maximizable = true;
    bool minimizable = true;
    bool closable = true;
    bool fullscreen = false;
    bool take_focus = true;
    bool transparent = false;  // no effect here: windows and web views stay opaque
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
    bool content_protected = false;  // no effect here: X11 cannot keep a window from capture
    bool hide_from_taskbar = false;
    std::optional<Theme> theme;  // here only what the page API's theme query answers
    // Settings of other operating systems; no effect here.
    std::optional<std::string> tab_group;
    bool hide_title_text = false;
    bool first_click_through = false;
    TitleBarStyle title_bar_style = TitleBarStyle::standard;
};

struct CommandLineArgument {
    std::string arg_name;
    std::optional<char> short_letter;
    bool takes_value = false;
};

struct TraySettings {
    std::filesystem::path icon_path;  // no effect at run time: the source the tray image was made from
    std::optional<std::string>
        tray_title;  // no effect here: the tray icon's title comes from its TrayIconSpec
};

struct RemoteOriginAccess {
    std::string domain;
    std::vector<std::string> windows;
    std::vector<std::string> plugins;  // no effect here: this framework has no plugin commands
    std::optional<std::string> scheme;
    bool api_allowed = false;
};

struct SecuritySettings {
    std::optional<std::string> content_policy;      // no effect here: pages get no content policy
    std::optional<std::string> dev_content_policy;  // no effect here, as content_policy
    bool freeze_prototype = false;                  // no effect here: Object.prototype is left as it is
    bool plain_http_origin = false;    // no effect here: the app origin is the custom scheme app://localhost
    bool keep_content_policy = false;  // no effect here: there is no content policy to add hashes to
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
    bool page_api_object = false;  // no effect here: every page gets the page-API object
    PageApiAllowlist page_api_allowlist;
    Pattern shell_open_pattern;
    EmbeddedAssetTable assets;
    RgbaImage window_icon;
    RgbaImage tray_icon;
    WebViewRuntime webview_runtime = WebViewRuntime::installed;  // no effect here: WebKitGTK is the system's
    std::vector<std::filesystem::path>
        bundle_icons;                    // no effect at run time: the packaging step's icon files
    std::filesystem::path asset_folder;  // no effect at run time: the folder the assets were built from
};

}  // namespace framework
