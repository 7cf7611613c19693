/*
 * Turns the native signals of one window and its web view into window events for the entry's
 * listeners. connect_window_events hooks each signal with the entry as handler data. It also
 * records the current theme and scale, so that only later changes become events. The handlers
 * share the entry's reported_* fields, so a value that did not change emits nothing. Each handler
 * checks alive first, because on_destroy clears the listeners, nulls the window and view,
 * disconnects the signals and removes the entry from the app's table. attach_entry and entry_of
 * tie a shared owner of the entry to the GtkWindow's object data, so the entry lives as long as
 * the widget.
 */
#include "window_events.hpp"

#include <memory>

#include "../pixel_math.hpp"
#include "app_exit.hpp"
#include "app_state.hpp"
#include "desktop_theme.hpp"
#include "loop_dispatch.hpp"
#include "window_geometry.hpp"

namespace framework::detail {
namespace {

// Key of the object data under which attach_entry stores a heap-held shared_ptr to the entry;
// entry_of reads the same key back.
constexpr const char* entry_key = "quorvale-window-entry";

// Destroy notify for that data: deleting the heap shared_ptr drops the widget's share in the
// entry, which may be the last one.
void free_entry_handle(gpointer data) {
    delete static_cast<std::shared_ptr<WindowEntry>*>(data);
}

// CloseRequested is emitted whether or not the window may close, so listeners hear close requests
// even for windows that are not closable; returning TRUE stops the default handler from destroying
// the window.
gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
    auto& entry = *static_cast<WindowEntry*>(data);
    emit_window_event(entry, window_event::CloseRequested{});
    // A window that may not be closed by the user stays.
    return entry.settings.closable ? FALSE : TRUE;
}

// The alive guard makes a second destroy emission do nothing. Listeners hear Destroyed before they
// are cleared, and the widget pointers are nulled so later operations see no widget.
void on_destroy(GtkWidget*, gpointer data) {
    auto& entry = *static_cast<WindowEntry*>(data);
    if (!entry.alive) return;
    emit_window_event(entry, window_event::Destroyed{});
    entry.alive = false;
    entry.listeners.clear();
    entry.window = nullptr;
    entry.view = nullptr;
    entry.signals.disconnect_all();
    // remove is true only when this removal emptied the table, so only the destroy of the last
    // window ends the application.
    if (entry.app->windows.remove(entry)) end_after_last_window();
}

// Nothing is reported before the window is mapped. GTK gives the position in logical pixels,
// multiplied here by the integer scale, e.g. x 100 at scale 2 becomes 200. Returning FALSE lets
// other configure handlers run.
gboolean on_configure(GtkWidget*, GdkEventConfigure*, gpointer data) {
    auto& entry = *static_cast<WindowEntry*>(data);
    if (!entry.alive || !window_mapped(entry)) return FALSE;
    int x = 0;
    int y = 0;
    gtk_window_get_position(entry.window, &x, &y);
    int scale = window_scale(entry);
    PixelPoint position{x * scale, y * scale};
    if (entry.reported_position != position) {
        entry.reported_position = position;
        emit_window_event(entry, window_event::Moved{position});
    }
    return FALSE;
}

// The web view's allocation is the client area, converted to physical pixels by the scale. A size
// equal to reported_size emits nothing, e.g. the size set_client_size already recorded for an
// unmapped window.
void on_view_allocated(GtkWidget*, GdkRectangle* allocation, gpointer data) {
    auto& entry = *static_cast<WindowEntry*>(data);
    if (!entry.alive) return;
    int scale = window_scale(entry);
    PixelSize size{physical_length(allocation->width, scale), physical_length(allocation->height, scale)};
    if (entry.reported_size == size) return;
    entry.reported_size = size;
    emit_window_event(entry, window_event::Resized{size});
}

// Shared by focus-in and focus-out; the event's in field tells which of the two it was.
gboolean on_focus_change(GtkWidget*, GdkEventFocus* event, gpointer data) {
    auto& entry = *static_cast<WindowEntry*>(data);
    if (!entry.alive) return FALSE;
    bool focused = event->in != 0;
    emit_window_event(entry, window_event::Focused{focused});
    return FALSE;
}

// reported_scale is seeded in connect_window_events, so only a real change of scale is reported.
// The event carries the client size recomputed at the new scale.
void on_scale_change(GObject*, GParamSpec*, gpointer data) {
    auto& entry = *static_cast<WindowEntry*>(data);
    if (!entry.alive) return;
    double scale = window_scale(entry);
    if (entry.reported_scale == scale) return;
    entry.reported_scale = scale;
    PixelSize size = client_size(entry);
    emit_window_event(entry, window_event::ScaleFactorChanged{scale, size});
}

// Repeats centring begun while the window was unmapped, now that its frame is known;
// centre_on_monitor clears center_when_mapped whenever it finds the window mapped.
gboolean on_map(GtkWidget*, GdkEvent*, gpointer data) {
    auto& entry = *static_cast<WindowEntry*>(data);
    if (entry.alive && entry.center_when_mapped) {
        centre_on_monitor(entry);
    }
    return FALSE;
}

// Connected with the window as its object, so GLib disconnects it when the window goes.
void on_theme_change(GObject* settings, GParamSpec*, gpointer window) {
    // The entry is found through the window's object data, not handler data; a window without an
    // entry, or whose entry is no longer alive, is skipped.
    WindowEntry* entry = entry_of(GTK_WINDOW(window));
    if (entry == nullptr || !entry->alive) return;
    bool dark = desktop_theme_is_dark(GTK_SETTINGS(settings));
    if (entry->reported_dark == dark) return;
    entry->reported_dark = dark;
    emit_window_event(*entry, window_event::ThemeChanged{dark});
}

}  // namespace

// The heap-held shared_ptr is released to the GObject, which owns it from then on;
// free_entry_handle deletes it when the data is replaced or the window is finalized.
void attach_entry(GtkWindow* window, std::shared_ptr<WindowEntry> entry) {
    auto handle = std::make_unique<std::shared_ptr<WindowEntry>>(std::move(entry));
    g_object_set_data_full(G_OBJECT(window), entry_key, handle.release(),
                           guarded<free_entry_handle, "dropping a window's entry">);
}

// Returns a pointer borrowed from the widget's share; it is null when no entry was attached.
WindowEntry* entry_of(GtkWindow* window) {
    auto* handle = static_cast<std::shared_ptr<WindowEntry>*>(g_object_get_data(G_OBJECT(window), entry_key));
    return handle != nullptr ? handle->get() : nullptr;
}

// entry.window and entry.view must already exist. Every handler except the theme ones goes through
// entry.signals with the entry as data, so on_destroy can disconnect them together.
void connect_window_events(WindowEntry& entry) {
    GtkWidget* window = GTK_WIDGET(entry.window);
    entry.signals.connect(window, "delete-event", G_CALLBACK((guarded<on_delete, "close-request listener">)),
                          &entry);
    entry.signals.connect(window, "destroy", G_CALLBACK((guarded<on_destroy, "destroy listener">)), &entry);
    entry.signals.connect(window, "configure-event", G_CALLBACK((guarded<on_configure, "move listener">)),
                          &entry);
    entry.signals.connect(window, "focus-in-event", G_CALLBACK((guarded<on_focus_change, "focus listener">)),
                          &entry);
    entry.signals.connect(window, "focus-out-event", G_CALLBACK((guarded<on_focus_change, "focus listener">)),
                          &entry);
    entry.signals.connect(window, "notify::scale-factor",
                          G_CALLBACK((guarded<on_scale_change, "scale-factor listener">)), &entry);
    entry.signals.connect(window, "map-event", G_CALLBACK((guarded<on_map, "centring a window">)), &entry);
    entry.signals.connect(entry.view, "size-allocate",
                          G_CALLBACK((guarded<on_view_allocated, "resize listener">)), &entry);

    // The theme handlers are connected on the shared GtkSettings object with the window as data,
    // rather than through entry.signals; seeding reported_dark and reported_scale here keeps the
    // starting values from being reported as changes.
    GtkSettings* settings = gtk_widget_get_settings(window);
    entry.reported_dark = desktop_theme_is_dark(settings);
    entry.reported_scale = window_scale(entry);
    g_signal_connect_object(settings, "notify::gtk-theme-name",
                            G_CALLBACK((guarded<on_theme_change, "theme listener">)), window,
                            GConnectFlags(0));
    g_signal_connect_object(settings, "notify::gtk-application-prefer-dark-theme",
                            G_CALLBACK((guarded<on_theme_change, "theme listener">)), window,
                            GConnectFlags(0));
}

void emit_window_event(WindowEntry& entry, const WindowEventInfo& event) {
    // By index: a listener may be added while another one runs.
    for (std::size_t index = 0; index < entry.listeners.size(); ++index) {
        // The listener is copied before the call, because a push_back during the call may
        // reallocate the vector under a reference.
        WindowListener listener = entry.listeners[index];
        listener(event);
    }
}

}  // namespace framework::detail
