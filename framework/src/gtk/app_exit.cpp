#include "app_exit.hpp"

#include <gio/gio.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "../handle_access.hpp"
#include "app_state.hpp"
#include "gobject_ptr.hpp"
#include "loop_dispatch.hpp"
#include "tray_indicator.hpp"

namespace framework::detail {
namespace {

// How long a worker's exit gives the loop to take the tray icons off the bus.
constexpr auto tray_removal_grace = std::chrono::seconds(2);

void flush_session_bus() {
    // Only a bus that is already there: asking for one could start a new bus daemon.
    const char* address = g_getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address == nullptr || *address == '\0') return;
    GObjectPtr<GDBusConnection> bus = adopt(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
    if (bus) g_dbus_connection_flush_sync(bus.get(), nullptr, nullptr);
}

gboolean quit_loop(gpointer) {
    gtk_main_quit();
    return G_SOURCE_REMOVE;
}

}  // namespace

void remove_tray_icons(App& app) {
    expect_loop_thread();
    if (app.tray) remove_tray(*app.tray);
    flush_session_bus();
}

void end_process(int code) {
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(code);
}

void end_after_last_window() {
    close_event_loop();
    g_idle_add_full(G_PRIORITY_HIGH, guarded<quit_loop, "ending the event loop">, nullptr, nullptr);
}

}  // namespace framework::detail

namespace framework {

void exit_app(const AppInstance& instance, int code) {
    detail::App& app = *detail::HandleAccess::app(instance);
    if (detail::on_loop_thread()) {
        detail::remove_tray_icons(app);
        detail::end_process(code);
    }
    if (detail::event_loop_open()) {
        // The tray belongs to the loop thread; give it a moment, but never wait on a stuck loop.
        struct Done {
            std::mutex mutex;
            std::condition_variable signal;
            bool removed = false;
        };
        auto done = std::make_shared<Done>();
        auto posted = detail::post_to_loop([&app, done] {
            detail::remove_tray_icons(app);
            {
                std::lock_guard lock(done->mutex);
                done->removed = true;
            }
            done->signal.notify_all();
        });
        if (posted) {
            std::unique_lock lock(done->mutex);
            done->signal.wait_for(lock, detail::tray_removal_grace, [&] { return done->removed; });
        }
    }
    detail::end_process(code);
}

}  // namespace framework
