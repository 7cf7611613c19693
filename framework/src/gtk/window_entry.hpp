#pragma once
// One window of the running application with its web view.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../bridge_documents.hpp"
#include "framework/context.hpp"
#include "framework/geometry.hpp"
#include "framework/window.hpp"
#include "signal_connections.hpp"

namespace framework::detail {

struct App;

struct WindowEntry : std::enable_shared_from_this<WindowEntry> {
    WindowEntry(App& owner, WindowSettings window_settings)
        : label(window_settings.label), settings(std::move(window_settings)), app(&owner) {}

    // Fixed at creation; readable from any thread.
    const std::string label;
    const WindowSettings settings;
    App* const app;

    // Everything below belongs to the event-loop thread.

    // The document the top frame shows, as the page bridge judges its messages and delivers
    // answers, and the documents it showed before, one of which may be restored.
    BridgeDocuments documents;
    // The key in the page script that the next committed document runs (set before the web
    // view exists, renewed at every commit so that no two documents share one).
    std::string next_key;
    // The top frame's current load has committed: a failure now belongs to the document shown.
    bool load_committed = false;
    // Page scripts waiting for the first page to be asked of the app scheme; none once it
    // has been.
    std::optional<std::vector<std::string>> held_scripts;
    GtkWindow* window = nullptr;
    WebKitWebView* view = nullptr;
    bool alive = false;
    std::vector<WindowListener> listeners;

    // The last client size and position reported to listeners (physical pixels), so that
    // one change yields one event.
    std::optional<PixelSize> reported_size;
    std::optional<PixelPoint> reported_position;
    std::optional<double> reported_scale;
    std::optional<bool> reported_dark;

    // The outer top-left asked for while the window is not mapped (logical pixels).
    std::optional<PixelPoint> requested_position;
    // Centring of a window that is not mapped yet is redone once its frame is known.
    bool center_when_mapped = false;
    // A file drop whose data the framework has asked for.
    bool drop_pending = false;

    // Every signal handler whose data is this entry; ended when the window is destroyed.
    SignalConnections signals;
};

// For run_now_or_post.
inline bool target_alive(const WindowEntry& entry) {
    return entry.alive;
}
inline std::string target_gone_text(const WindowEntry& entry) {
    return "the window '" + entry.label + "' is gone";
}

}  // namespace framework::detail
