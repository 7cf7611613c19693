// What the portable page API reads of a window and its web view (see backend.hpp).
#include "../backend.hpp"
#include "../handle_access.hpp"
#include "../pixel_math.hpp"
#include "app_state.hpp"
#include "desktop_theme.hpp"
#include "loop_dispatch.hpp"
#include "window_geometry.hpp"

namespace framework::detail {
namespace {

// Each query checks that it runs on the loop thread and that the window still lives; for a closed
// window the error carries its gone text instead of a pointer, so no dead widget is touched.
Result<WindowEntry*> live_entry(const WindowRef& window) {
    expect_loop_thread();
    const auto& entry = HandleAccess::entry(window);
    if (!target_alive(*entry)) return fail(target_gone_text(*entry));
    return entry.get();
}

// Logical pixels of GDK, frame included when the window manager has framed the window.
GdkRectangle frame_extents(const WindowEntry& entry, GdkWindow* surface) {
    // A window not yet realized has no surface, so its position and size come from GTK's own
    // values instead of GDK's frame.
    GdkRectangle frame{};
    if (surface != nullptr) {
        gdk_window_get_frame_extents(surface, &frame);
    } else {
        gtk_window_get_position(entry.window, &frame.x, &frame.y);
        gtk_window_get_size(entry.window, &frame.width, &frame.height);
    }
    return frame;
}

PixelPoint inner_position(const WindowEntry& entry, GdkWindow* surface, int scale) {
    int x = 0;
    int y = 0;
    if (surface != nullptr) {
        gdk_window_get_origin(surface, &x, &y);
    } else {
        gtk_window_get_position(entry.window, &x, &y);
    }
    // Logical coordinates are multiplied by the integer scale: at scale 2 an origin of (100, 40)
    // becomes (200, 80).
    return PixelPoint{x * scale, y * scale};
}

bool has_state(GdkWindow* surface, GdkWindowState state) {
    // A missing surface reports no state, so an unrealized window reads as neither fullscreen nor
    // minimized.
    return surface != nullptr && (gdk_window_get_state(surface) & state) != 0;
}

}  // namespace

Result<WindowFacts> read_window_facts(const WindowRef& window) {
    auto found = live_entry(window);
    if (!found) return Unexpected(found.error());
    const WindowEntry& entry = **found;
    GtkWindow* native = entry.window;
    GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(native));  // none until realized
    const int scale = window_scale(entry);
    const GdkRectangle frame = frame_extents(entry, surface);

    WindowFacts facts;
    facts.inner_position = inner_position(entry, surface, scale);
    // The outer rectangle is the frame, which starts above and to the left of the inner position
    // when the window manager adds a frame.
    facts.outer_position = PixelPoint{frame.x * scale, frame.y * scale};
    facts.outer_size = PixelSize{physical_length(frame.width, scale), physical_length(frame.height, scale)};
    facts.fullscreen = has_state(surface, GDK_WINDOW_STATE_FULLSCREEN);
    facts.minimized = has_state(surface, GDK_WINDOW_STATE_ICONIFIED);
    facts.maximized = gtk_window_is_maximized(native);
    facts.focused = gtk_window_is_active(native);
    facts.decorated = gtk_window_get_decorated(native);
    facts.resizable = gtk_window_get_resizable(native);
    facts.closable = gtk_window_get_deletable(native);
    facts.visible = gtk_widget_get_visible(GTK_WIDGET(native));
    const gchar* title = gtk_window_get_title(native);
    // A window without a title reads as an empty string.
    facts.title = title != nullptr ? title : "";
    facts.dark_theme = desktop_theme_is_dark(gtk_widget_get_settings(GTK_WIDGET(native)));
    return facts;
}

Result<MonitorLayout> read_monitor_layout(const WindowRef& window) {
    auto found = live_entry(window);
    if (!found) return Unexpected(found.error());
    const WindowEntry& entry = **found;
    const std::vector<GdkMonitor*> monitors = display_monitors(entry);
    GdkMonitor* primary = primary_monitor(entry);
    GdkMonitor* current = current_monitor(entry);
    MonitorLayout layout;
    // primary and current are set only when their monitor is found in the list; with monitors [A,
    // B], primary B and current A, primary is 1 and current is 0.
    for (std::size_t index = 0; index < monitors.size(); ++index) {
        layout.monitors.push_back(describe_monitor(monitors[index]));
        if (monitors[index] == primary) layout.primary = index;
        if (monitors[index] == current) layout.current = index;
    }
    return layout;
}

Result<> toggle_web_inspector(const WindowRef& window) {
    auto found = live_entry(window);
    if (!found) return Unexpected(found.error());
    WebKitWebView* view = (*found)->view;
    // Developer extras are switched on before every toggle, since WebKit's inspector does not open
    // on a view whose settings lack them.
    webkit_settings_set_enable_developer_extras(webkit_web_view_get_settings(view), TRUE);
    WebKitWebInspector* inspector = webkit_web_view_get_inspector(view);
    // The inspector has a web view of its own only while it is open.
    if (webkit_web_inspector_get_web_view(inspector) != nullptr) {
        webkit_web_inspector_close(inspector);
    } else {
        webkit_web_inspector_show(inspector);
    }
    return {};
}

}  // namespace framework::detail
