/*
 * Assembles the app builder and runs it with a tray holding a single quit entry, the shared
 * configuration, the tray, setup and command handlers, and then the compiled-in definition.
 * Whatever run_app returns is reported as fatal.
 */
#include "client_main.hpp"

#include <utility>

#include "api/config.hpp"
#include "api/dispatch_command.hpp"
#include "app_definition.hpp"
#include "framework/fatal.hpp"
#include "framework/state_store.hpp"
#include "setup_app.hpp"

namespace quorvale {

void client_main() {
    // The id "quit" is what on_tray_event matches.
    auto quit_entry = framework::make_tray_menu_entry("quit", "Quit");
    auto menu = framework::add_tray_menu_entry(framework::TrayMenu{}, std::move(quit_entry));
    auto tray = framework::attach_tray_menu(framework::make_tray_icon(), std::move(menu));

    auto builder = framework::make_app_builder();
    // Registered empty; setup_app looks it up by this exact type and fills it from the command
    // line and the file.
    framework::register_state(builder.state, framework::Mutex<api::Config>(api::Config{}));
    framework::set_app_tray(builder, std::move(tray));
    framework::add_tray_event_handler(builder, on_tray_event);
    framework::set_setup_hook(builder, setup_app);
    framework::set_command_handler(builder, api::dispatch_command);

    auto context = make_app_context();
    framework::Error error = framework::run_app(std::move(builder), std::move(context));
    framework::report_fatal("running the application failed: " + error.description);
}

void on_tray_event(const framework::AppInstance& app, const framework::TrayAction& action) {
    if (action.kind == framework::TrayAction::Kind::menu_click && action.entry_id == "quit") {
        framework::exit_app(app, 0);
    }
}

}  // namespace quorvale
