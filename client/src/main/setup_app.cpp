/*
 * Runs once as the setup hook and turns the compiled-in definition into the running client.
 * Settings flow into the shared Mutex<api::Config>: the command line first, then the configuration
 * file only when no server was given, and then the address is normalised. The hidden main window
 * is sized, zoomed, placed and titled. Two tasks are then spawned: the start-up task, and the zoom
 * follower fed through the resize listener's channel.
 */
#include "setup_app.hpp"

#include <string>
#include <utility>

#include "api/config.hpp"
#include "api/config_file.hpp"
#include "common/window_labels.hpp"
#include "framework/channel.hpp"
#include "framework/command_line.hpp"
#include "framework/fatal.hpp"
#include "framework/paths.hpp"
#include "framework/state_store.hpp"
#include "framework/tasks.hpp"
#include "framework/window.hpp"
#include "main_window_geometry.hpp"
#include "start_address.hpp"
#include "start_up_task.hpp"
#include "zoom.hpp"

namespace quorvale {
namespace {

using ManagedConfig = framework::Mutex<api::Config>;

// The zoom's reference size, apart from the placement's design_width and design_height;
// apply_start_zoom and follow_zoom both take these same two values.
constexpr std::int32_t zoom_design_width = 1800;
constexpr std::int32_t zoom_design_height = 1020;

ManagedConfig& managed_config(const framework::AppInstance& app) {
    return framework::lookup_state<ManagedConfig>(app.state());
}

void apply_command_line(const framework::AppInstance& app,
                        const framework::Result<framework::CommandLineMatches>& matches) {
    if (!matches) return;  // a command line the parser refuses changes nothing
    auto& config = managed_config(app);
    for (const auto& [name, match] : *matches) {
        if (match.occurrences < 1) continue;
        if (name == "server") {
            std::string text = text_of_json_value(match.value);
            config.lock()->url = std::move(text);
        } else if (name == "title") {
            std::string text = text_of_json_value(match.value);
            config.lock()->title = std::move(text);
        } else if (name == "max" && match.value.is_boolean()) {
            config.lock()->maximized = match.value.get<bool>();
        }
    }
}

framework::PixelSize monitor_size(const framework::WindowRef& window) {
    auto monitor = framework::read_window_monitor(window);
    // A failed read or no monitor gives 0 x 0. At scale 1 the placement then gets width 0 and h =
    // 0 - 70 = -70, so height 0, and 0 <= -70 taken as unsigned sends the window to the corner.
    if (!monitor || !monitor->has_value()) return {};
    return (*monitor)->size;
}

void apply_config_file(const framework::AppInstance& app) {
    auto& config = managed_config(app);
    bool url_empty = config.lock()->url.empty();
    // A server from the command line wins and the file is not read. Once read, the file's url,
    // title and maximized replace all three fields, even a title or max from the command line.
    if (!url_empty) return;

    auto file_config = api::read_config_file(framework::app_paths(app));
    if (!file_config) {
        const api::ConfigFileError& error = file_config.error();
        using Kind = api::ConfigFileError::Kind;
        if (error.kind == Kind::no_resource_folder) return;  // nothing to read
        if (error.kind == Kind::malformed) {
            // A malformed file is reported with its path; any other error with the description
            // alone.
            framework::report_fatal("parsing " + error.path.string() + ": " + error.description);
        }
        framework::report_fatal(error.description);
    }

    config.lock()->url = file_config->url;
    config.lock()->title = file_config->title;
    config.lock()->maximized = file_config->maximized;
}

framework::Result<> apply_title(ManagedConfig& config, const framework::WindowRef& main_window,
                                const framework::TrayIconRef& tray) {
    bool title_empty = config.lock()->title.empty();
    // An empty title leaves the definition's caption and the tooltip as they are.
    if (title_empty) return {};
    {
        auto locked = config.lock();
        // If the window title fails, the tooltip is not tried; this block releases its lock before
        // the next one is taken.
        if (auto result = framework::set_window_title(main_window, locked->title); !result) return result;
    }
    auto locked = config.lock();
    return framework::set_tray_tooltip(tray, locked->title);
}

void normalise_start_address(ManagedConfig& config) {
    std::string address = config.lock()->url;
    if (!address.empty() && address.front() == '\\') {
        address = framework::expect_ok(unwrap_quoted_address(address), "percent-decoding the start address");
        config.lock()->url = address;
    }
    std::string prefixed = with_http_prefix(address);
    if (prefixed != address) config.lock()->url = std::move(prefixed);
}

}  // namespace

framework::Result<> setup_app(framework::AppInstance& app) {
    const auto matches = framework::read_command_line(app);
    auto tray = framework::find_tray_icon(app);
    if (!tray) framework::report_fatal("no tray icon is configured");
    apply_command_line(app, matches);

    auto found = framework::find_window(app, main_window_label);
    if (!found) framework::report_fatal("the window \"main\" does not exist");
    framework::WindowRef main_window = std::move(*found);

    const framework::PixelSize monitor = monitor_size(main_window);
    // Placement works in physical pixels. A 3840 x 2160 monitor at scale 2 gives width min(3840,
    // 3840) = 3840 and height 2160 - 140 = 2020, centred.
    const double scale = framework::expect_ok(framework::read_scale_factor(main_window), "read_scale_factor");
    const MainWindowPlacement placement = place_main_window(monitor, scale);
    framework::expect_ok(framework::set_client_size(main_window, placement.client_size), "set_client_size");

    // The start zoom works from the size read back after the resize, not from the size that was
    // requested.
    const framework::PixelSize client_size =
        framework::expect_ok(framework::read_inner_size(main_window), "read_inner_size");
    framework::expect_ok(framework::run_on_web_view(main_window,
                                                    [scale, client_size](framework::NativeWebView view) {
                                                        apply_start_zoom(std::move(view), scale, client_size,
                                                                         zoom_design_width,
                                                                         zoom_design_height);
                                                    }),
                         "run_on_web_view");

    // The sender goes to main's resize listener and the receiver to the zoom follower spawned
    // last.
    auto [sizes_in, sizes_out] = framework::make_channel<SizePair>();

    if (placement.centred) {
        (void)framework::center_window(main_window);  // a window left where it is still works
    } else {
        framework::expect_ok(framework::move_window(main_window, corner_position), "move_window");
    }

    framework::add_window_listener(main_window, forward_resize(std::move(sizes_in)));

    // Must come before apply_title, normalise_start_address and the read of maximized, which all
    // use fields it may set.
    apply_config_file(app);

    auto& config = managed_config(app);
    if (auto result = apply_title(config, main_window, *tray); !result) return result;

    normalise_start_address(config);

    framework::AppInstance task_app = framework::clone_app_handle(app);
    const bool maximized = config.lock()->maximized;
    framework::spawn_task(
        [task_app = std::move(task_app), maximized] { start_up_task(task_app, maximized); });

    std::string script;
    {
        auto locked = config.lock();
        script = navigation_script(locked->url);
    }
    // The script is printed to standard output, then run in main's page.
    framework::expect_ok(framework::print_line(script), "print_line");
    framework::expect_ok(framework::run_page_script(main_window, script), "run_page_script");

    // The mutable closure lets the receiver and the window handle be moved into follow_zoom, which
    // receives the sizes that the listener sends.
    framework::spawn_task([sizes_out = std::make_shared<framework::Receiver<SizePair>>(std::move(sizes_out)),
                           main_window = std::move(main_window)]() mutable {
        follow_zoom(std::move(*sizes_out), std::move(main_window), zoom_design_width, zoom_design_height);
    });
    return {};
}

}  // namespace quorvale
