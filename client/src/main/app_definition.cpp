/*
 * Builds the compiled-in application definition that client_main passes to run_app. Each helper
 * fills one part: product facts, one window's settings, the security rules or the page-API
 * allowlist. make_app_context gathers these with the command-line options, tray, shell-open
 * pattern, embedded assets, icons and web-view runtime choice. Parsing the version and compiling
 * the pattern both go through expect_ok, with the step named.
 */
#include "app_definition.hpp"

#include <span>
#include <vector>

#include "embedded_assets.hpp"
#include "framework/fatal.hpp"

namespace quorvale {
namespace {

// The splash panel's own blue, shown before the page's first frame.
constexpr framework::RgbaColour splash_panel_blue{0x17, 0x90, 0xf4, 0xff};

constexpr const char* shell_open_pattern_text = R"(^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+)";

framework::ProductInfo product_info() {
    return framework::ProductInfo{
        .product_name = "Quorvale client",
        .app_version =
            framework::expect_ok(framework::parse_semantic_version("1.0.1"), "parsing the version"),
        .author_text = "Mira Castellan",
        .description = "Quorvale desktop client",
    };
}

framework::WindowSettings main_window() {
    framework::WindowSettings window;
    // Must equal main_window_label, because setup_app and the start-up task look the window up by
    // that constant.
    window.label = "main";
    window.page = "index.html";
    window.caption = "Quorvale Client";
    window.width = 1920;
    window.height = 1080;
    window.file_drop = false;
    window.centered = false;
    window.resizable = true;
    // Main starts hidden so that setup_app can size and place it first; without the readiness
    // message, the start-up task's fallback is what shows it.
    window.start_visible = false;
    window.decorated = true;
    return window;
}

framework::WindowSettings splash_window() {
    framework::WindowSettings window;
    // Must equal splash_window_label, the name the start-up task's fallback closes.
    window.label = "splash";
    window.page = "splash.html";
    window.caption = "Quorvale Client";
    window.width = 540;
    window.height = 350;
    window.file_drop = true;
    window.centered = true;
    window.resizable = false;
    window.start_visible = true;
    window.decorated = false;
    window.background_colour = splash_panel_blue;
    // Painting this small page in software shows it sooner, and animates the carousel far
    // more cheaply, than compositing it through a GL stack that may itself be software.
    window.gpu_compositing = false;
    return window;
}

framework::SecuritySettings security() {
    framework::SecuritySettings settings;
    settings.plain_http_origin = true;
    settings.keep_content_policy = true;
    // Only pages from localhost shown in main get the page API, with no plugins.
    settings.remote_access.push_back(framework::RemoteOriginAccess{
        .domain = "localhost",
        .windows = {"main"},
        .plugins = {},
        .scheme = std::nullopt,
        .api_allowed = true,
    });
    return settings;
}

framework::PageApiAllowlist page_api_allowlist() {
    return framework::PageApiAllowlist{
        .app_version = true,
        .app_name = true,
        .framework_version = true,
        .window_queries = true,
        .toggle_devtools = true,
        .shell_open = true,
        .events = true,
        .command_line = true,
        .notification_permission = true,
    };
}

// Copies the pixels into a square image, so the span must hold side x side x 4 bytes: 32 gives
// 4,096 and 512 gives 1,048,576, the sizes of the two embedded icons.
framework::RgbaImage image_of(std::span<const std::uint8_t> pixels, std::uint32_t side) {
    return framework::RgbaImage{side, side, std::vector<std::uint8_t>(pixels.begin(), pixels.end())};
}

}  // namespace

framework::AppContext make_app_context() {
    framework::AppContext context;
    context.package = product_info();
    context.identifier = "quorvale.client";
    context.window_settings = {main_window(), splash_window()};
    // setup_app matches these entries by their long names. The third field is true for server and
    // title, which it reads as text, and false for max, which it applies only as a boolean.
    context.command_line = {
        {"server", 's', true},
        {"title", 't', true},
        {"max", 'm', false},
    };
    context.tray = framework::TraySettings{"icons/icon.png", std::nullopt};
    context.security = security();
    context.page_api_object = true;
    context.page_api_allowlist = page_api_allowlist();
    context.shell_open_pattern = framework::expect_ok(framework::compile_pattern(shell_open_pattern_text),
                                                      "compiling the shell-open pattern");
    context.assets = embedded_asset_table();
    // 32 and 512 repeat window_icon_side and tray_icon_side from embedded_assets.hpp.
    context.window_icon = image_of(embedded_window_icon_rgba(), 32);
    context.tray_icon = image_of(embedded_tray_icon_rgba(), 512);
    context.webview_runtime = framework::WebViewRuntime::installed;
    context.bundle_icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.icns",
                            "icons/icon.ico"};
    context.asset_folder = "../web";  // relative to client/, the native part
    return context;
}

}  // namespace quorvale
