// The window operations of the public interface: posted from workers, at once on the
// event-loop thread.
#include <functional>

#include "../handle_access.hpp"
#include "../pixel_math.hpp"
#include "app_state.hpp"
#include "framework/window.hpp"
#include "loop_dispatch.hpp"
#include "window_geometry.hpp"

namespace framework {
namespace {

using detail::HandleAccess;
using detail::WindowEntry;

// run_now_or_post receives the entry, so target_alive and target_gone_text can refuse a window
// that has already been destroyed.
Result<> on_window(const WindowRef& window, std::function<void(WindowEntry&)> operation) {
    return detail::run_now_or_post(HandleAccess::entry(window), std::move(operation), "window operation");
}

// The entry is captured as a shared_ptr, so it outlives the request. A destroyed window yields the
// gone text instead of a read of its nulled widgets.
template <class T>
Result<T> read_window(const WindowRef& window, std::function<T(WindowEntry&)> read) {
    return detail::ask_loop<T>([entry = HandleAccess::entry(window), read = std::move(read)]() -> Result<T> {
        if (!detail::target_alive(*entry)) return fail(detail::target_gone_text(*entry));
        return read(*entry);
    });
}

}  // namespace

// Readable from any thread, since the label is fixed at creation.
const std::string& WindowRef::label() const {
    return entry_->label;
}

// Searches the shared table under its lock, so it works from any thread; when labels repeat, the
// first window created wins.
std::optional<WindowRef> find_window(const AppInstance& app, std::string_view label) {
    auto entry = HandleAccess::app(app)->windows.find(label);
    if (!entry) return std::nullopt;
    return HandleAccess::window_ref(std::move(entry));
}

Result<> show_window(const WindowRef& window) {
    return on_window(window, [](WindowEntry& entry) {
        // Presenting asks for the focus; a window that takes none is only shown.
        if (entry.settings.take_focus) {
            gtk_window_present(entry.window);
        } else {
            gtk_widget_show(GTK_WIDGET(entry.window));
        }
    });
}

// Destroying the widget runs on_destroy, which emits Destroyed and removes the entry; this path
// emits no CloseRequested and does not consult closable.
Result<> close_window(const WindowRef& window) {
    return on_window(window, [](WindowEntry& entry) { gtk_widget_destroy(GTK_WIDGET(entry.window)); });
}

Result<> maximize_window(const WindowRef& window) {
    return on_window(window, [](WindowEntry& entry) { gtk_window_maximize(entry.window); });
}

Result<> center_window(const WindowRef& window) {
    return on_window(window, [](WindowEntry& entry) { detail::centre_on_monitor(entry); });
}

// The physical outer position is turned into logical coordinates by the window's current scale
// before the move.
Result<> move_window(const WindowRef& window, PixelPoint outer_top_left) {
    return on_window(window, [outer_top_left](WindowEntry& entry) {
        int scale = detail::window_scale(entry);
        detail::move_outer(entry, detail::logical_coordinate(outer_top_left.x, scale),
                           detail::logical_coordinate(outer_top_left.y, scale));
    });
}

// The size is given in physical pixels and converted to logical lengths by the current scale.
Result<> set_client_size(const WindowRef& window, PixelSize size) {
    return on_window(window, [size](WindowEntry& entry) {
        int scale = detail::window_scale(entry);
        detail::apply_client_size(entry, detail::logical_length(size.width, scale),
                                  detail::logical_length(size.height, scale));
        // A window that is not mapped is shown at this size later; that is no resize.
        if (!detail::window_mapped(entry)) entry.reported_size = detail::client_size(entry);
    });
}

Result<> set_window_title(const WindowRef& window, std::string title) {
    return on_window(window, [title = std::move(title)](WindowEntry& entry) {
        gtk_window_set_title(entry.window, title.c_str());
    });
}

// The answer is in physical pixels; the scale factor is the integer scale widened to double.
Result<PixelSize> read_inner_size(const WindowRef& window) {
    return read_window<PixelSize>(window, [](WindowEntry& entry) { return detail::client_size(entry); });
}

Result<double> read_scale_factor(const WindowRef& window) {
    return read_window<double>(window,
                               [](WindowEntry& entry) { return double(detail::window_scale(entry)); });
}

// Yields an empty optional only when current_monitor finds no monitor at all.
Result<std::optional<ScreenInfo>> read_window_monitor(const WindowRef& window) {
    return read_window<std::optional<ScreenInfo>>(window,
                                                  [](WindowEntry& entry) -> std::optional<ScreenInfo> {
                                                      GdkMonitor* monitor = detail::current_monitor(entry);
                                                      if (monitor == nullptr) return std::nullopt;
                                                      return detail::describe_monitor(monitor);
                                                  });
}

void add_window_listener(const WindowRef& window, WindowListener listener) {
    // Always through the loop, also on the loop thread: the listener hears only what
    // happens once the loop has taken the registration.
    (void)detail::post_to_loop(
        [entry = HandleAccess::entry(window), listener = std::move(listener)]() mutable {
            // A registration that reaches the loop after the window was destroyed is dropped
            // without a word.
            if (entry->alive) entry->listeners.push_back(std::move(listener));
        });
}

}  // namespace framework
