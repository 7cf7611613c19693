#include "app_signals.hpp"

#include <glib-unix.h>

#include <csignal>

#include "app_state.hpp"
#include "framework/app.hpp"
#include "guarded_callback.hpp"

namespace framework::detail {
namespace {

gboolean on_stop_signal(gpointer data) {
    exit_app(instance_of(*static_cast<App*>(data)), 0);
}

}  // namespace

void end_on_stop_signals(App& app) {
    // GLib turns the signal into an event of the loop, where the tray may be touched.
    for (const int stop : {SIGTERM, SIGINT, SIGHUP})
        g_unix_signal_add(stop, guarded<on_stop_signal, "ending on a stop signal">, &app);
}

}  // namespace framework::detail
