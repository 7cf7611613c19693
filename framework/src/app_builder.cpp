// The application builder and its defaults.
#include "framework/app.hpp"
#include "framework/bridge.hpp"

namespace framework {

AppBuilder make_app_builder() {
    AppBuilder builder;
    builder.setup = [](AppInstance&) -> Result<> { return {}; };
    // Without a handler of the application's own, every page command is refused.
    builder.command_handler = [](CommandRequest request) {
        std::string name = request.name();
        reject_command(request.take_reply(), "command " + name + " not found");
    };
    return builder;
}

void set_app_tray(AppBuilder& builder, TrayIconSpec tray) {
    builder.tray = std::move(tray);
}

void add_tray_event_handler(AppBuilder& builder, TrayEventHandler handler) {
    builder.tray_handlers.push_back(std::move(handler));
}

void set_setup_hook(AppBuilder& builder, SetupHook hook) {
    builder.setup = std::move(hook);
}

void set_command_handler(AppBuilder& builder, CommandHandler handler) {
    builder.command_handler = std::move(handler);
}

AppInstance clone_app_handle(const AppInstance& app) {
    return app;
}

}  // namespace framework
