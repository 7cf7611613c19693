/*
 * Holds a window's page scripts until its web view's first page is asked for, then runs them in
 * the order given. hold_scripts_until_first_request creates an empty queue and listens to the
 * load. run_or_hold_page_script appends to the queue while it exists, and otherwise evaluates at
 * once. The queue is released once: by first_page_requested from the app scheme, by a committed or
 * finished load, or by a failed load. Later releases find nothing.
 */
#include "first_page_scripts.hpp"

#include <utility>
#include <vector>

#include "app_state.hpp"
#include "guarded_callback.hpp"
#include "window_entry.hpp"

namespace framework::detail {
namespace {

void release_held_scripts(WindowEntry& entry) {
    if (!entry.held_scripts) return;
    // The queue is taken and reset before anything runs, so any later release is a no-op and new
    // scripts run directly.
    std::vector<std::string> held = std::move(*entry.held_scripts);
    entry.held_scripts.reset();
    // Scripts of a closed window are dropped, but the queue is cleared all the same.
    if (!entry.alive || entry.view == nullptr) return;
    for (const std::string& script : held) evaluate_page_script(entry, script);
}

// Should the first load end without a request of the app scheme, the scripts still run.
void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    // Other load events, such as a started or redirected load, leave the scripts held.
    if (event == WEBKIT_LOAD_COMMITTED || event == WEBKIT_LOAD_FINISHED)
        release_held_scripts(*static_cast<WindowEntry*>(data));
}

gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar*, GError*, gpointer data) {
    release_held_scripts(*static_cast<WindowEntry*>(data));
    return FALSE;  // the failure is someone else's to handle as well
}

}  // namespace

void evaluate_page_script(WindowEntry& entry, const std::string& script) {
    // Nothing waits for the script's value.
    webkit_web_view_evaluate_javascript(entry.view, script.c_str(), static_cast<gssize>(script.size()),
                                        nullptr, nullptr, nullptr, nullptr, nullptr);
}

// Must come before the first load starts; the listeners stay connected afterwards and do nothing
// once the queue is gone.
void hold_scripts_until_first_request(WindowEntry& entry) {
    entry.held_scripts.emplace();
    entry.signals.connect(entry.view, "load-changed",
                          G_CALLBACK((guarded<on_load_changed, "running the held page scripts">)), &entry);
    entry.signals.connect(entry.view, "load-failed",
                          G_CALLBACK((guarded<on_load_failed, "running the held page scripts">)), &entry);
}

void run_or_hold_page_script(WindowEntry& entry, std::string script) {
    if (entry.held_scripts) {
        entry.held_scripts->push_back(std::move(script));
        return;
    }
    evaluate_page_script(entry, script);
}

void first_page_requested(App& app, WebKitWebView* view) {
    if (view == nullptr) return;
    // Windows are matched by view pointer; a request from a view that belongs to no window
    // releases nothing.
    for (const auto& entry : app.windows.all()) {
        if (entry->view == view) release_held_scripts(*entry);
    }
}

}  // namespace framework::detail
