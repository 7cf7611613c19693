// run_app: builds the application on the main thread and runs its event loop.
#include <gtk/gtk.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <memory>

#include "app_exit.hpp"
#include "app_signals.hpp"
#include "app_state.hpp"
#include "framework/app.hpp"
#include "framework/fatal.hpp"
#include "loop_dispatch.hpp"
#include "tray_indicator.hpp"
#include "web_context.hpp"
#include "window_create.hpp"

namespace framework {
namespace {

bool on_main_thread() {
    // On Linux the main thread's thread id equals the process id.
    return syscall(SYS_gettid) == getpid();
}

// The application outlives run_app's frame: callbacks hold plain pointers to it, and the
// process ends without unwinding.
std::shared_ptr<detail::App> running_app;

Result<> build(detail::App& app) {
    // Order is web context, then each window in settings order, then the tray; the first failure
    // is returned as it is, later steps are not tried and what was built stays.
    auto context = detail::create_web_context(app);
    if (!context) return Unexpected(context.error());
    app.web_context = *context;

    for (const WindowSettings& settings : app.context.window_settings) {
        auto window = detail::create_window(app, settings);
        if (!window) return Unexpected(window.error());
    }
    if (app.tray_spec) {
        auto tray = detail::create_tray(app, *app.tray_spec, app.context.tray_icon);
        if (!tray) return Unexpected(tray.error());
        app.tray = std::move(*tray);
    }
    return {};
}

}  // namespace

Error run_app(AppBuilder builder, AppContext context) {
    if (!on_main_thread()) report_fatal("run_app must be called on the main thread");
    // Once set, running_app is never reset, so any later run_app in the process gets this error.
    if (running_app) return Error{"the application is already running"};
    if (!gtk_init_check(nullptr, nullptr)) {
        return Error{"cannot initialise GTK: no display could be opened"};
    }

    running_app = std::make_shared<detail::App>();
    detail::App& app = *running_app;
    app.context = std::move(context);
    app.state = std::move(builder.state);
    app.tray_spec = std::move(builder.tray);
    app.tray_handlers = std::move(builder.tray_handlers);
    app.command_handler = std::move(builder.command_handler);
    detail::open_event_loop();
    detail::end_on_stop_signals(app);

    if (auto built = build(app); !built) return built.error();

    if (builder.setup) {
        // The hook runs once every window and the tray exist, before the loop starts; its error
        // comes back with a prefix.
        AppInstance instance = detail::instance_of(app);
        SetupHook hook = std::move(builder.setup);
        Result<> done = hook(instance);
        if (!done) return Error{"the setup hook failed: " + done.error().description};
    }

    // Returns only once the loop quits, which end_after_last_window schedules.
    gtk_main();
    // The last window has gone.
    detail::remove_tray_icons(app);
    // end_process never returns, so nothing follows the loop.
    detail::end_process(0);
}

}  // namespace framework
