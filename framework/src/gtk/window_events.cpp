#include "window_events.hpp"

#include <memory>

#include "app_exit.hpp"
#include "app_state.hpp"
#include "loop_dispatch.hpp"
#include "pixel_math.hpp"
#include "window_geometry.hpp"

namespace framework::detail {
namespace {

constexpr const char* entry_key = "quorvale-window-entry";

void free_entry_handle(gpointer data) {
    delete static_cast<std::shared_ptr<WindowEntry>*>(data);
}

gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
    auto& entry = *static_cast<WindowEntry*>(data);
    run_guarded([&] { emit_window_event(entry, window_event::CloseRequested{}); }, "close-request listener");
    // A window that may not be closed by the user stays.
    return entry.settings.closable ? FALSE : TRUE;
}

void on_destroy(GtkWidget*, gpointer data) {
    auto& entry = *static_cast<WindowEntry*>(data);
    if (!entry.alive) return;
    run_guarded([&] { emit_window_event(entry, window_event::Destroyed{}); }, "destroy listener");
    entry.alive = false;
    entry.listeners.clear();
    entry.window = nullptr;
    entry.view = nullptr;
    if (entry.app->windows.remove(entry)) end_after_last_window();
}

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
        run_guarded([&] { emit_window_event(entry, window_event::Moved{position}); }, "move listener");
    }
    return FALSE;
}

void on_view_allocated(GtkWidget*, GdkRectangle* allocation, gpointer data) {
    auto& entry = *static_cast<WindowEntry*>(data);
    if (!entry.alive) return;
    int scale = window_scale(entry);
    PixelSize size{physical_length(allocation->width, scale), physical_length(allocation->height, scale)};
    if (entry.reported_size == size) return;
    entry.reported_size = size;
    run_guarded([&] { emit_window_event(entry, window_event::Resized{size}); }, "resize listener");
}

gboolean on_focus_change(GtkWidget*, GdkEventFocus* event, gpointer data) {
    auto& entry = *static_cast<WindowEntry*>(data);
    if (!entry.alive) return FALSE;
    bool focused = event->in != 0;
    run_guarded([&] { emit_window_event(entry, window_event::Focused{focused}); }, "focus listener");
    return FALSE;
}

void on_scale_change(GObject*, GParamSpec*, gpointer data) {
    auto& entry = *static_cast<WindowEntry*>(data);
    if (!entry.alive) return;
    double scale = window_scale(entry);
    if (entry.reported_scale == scale) return;
    entry.reported_scale = scale;
    PixelSize size = client_size(entry);
    run_guarded(
        [&] {
            emit_window_event(entry, window_event::ScaleFactorChanged{scale, size});
        },
        "scale-factor listener");
}

gboolean on_map(GtkWidget*, GdkEvent*, gpointer data) {
    auto& entry = *static_cast<WindowEntry*>(data);
    if (entry.alive && entry.center_when_mapped) {
        run_guarded([&] { centre_on_monitor(entry); }, "centring a window");
    }
    return FALSE;
}

bool theme_is_dark(GtkSettings* settings) {
    gboolean prefer_dark = FALSE;
    gchar* theme_name = nullptr;
    g_object_get(settings, "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name", &theme_name,
                 nullptr);
    std::string name = theme_name != nullptr ? theme_name : "";
    g_free(theme_name);
    constexpr std::string_view dark_suffix = "-dark";
    bool dark_name =
        name.size() >= dark_suffix.size() &&
        g_ascii_strcasecmp(name.c_str() + name.size() - dark_suffix.size(), dark_suffix.data()) == 0;
    return prefer_dark || dark_name;
}

// Connected with the window as its object, so GLib disconnects it when the window goes.
void on_theme_change(GObject* settings, GParamSpec*, gpointer window) {
    WindowEntry* entry = entry_of(GTK_WINDOW(window));
    if (entry == nullptr || !entry->alive) return;
    bool dark = theme_is_dark(GTK_SETTINGS(settings));
    if (entry->reported_dark == dark) return;
    entry->reported_dark = dark;
    run_guarded([&] { emit_window_event(*entry, window_event::ThemeChanged{dark}); }, "theme listener");
}

}  // namespace

void attach_entry(GtkWindow* window, std::shared_ptr<WindowEntry> entry) {
    auto handle = std::make_unique<std::shared_ptr<WindowEntry>>(std::move(entry));
    g_object_set_data_full(G_OBJECT(window), entry_key, handle.release(), free_entry_handle);
}

WindowEntry* entry_of(GtkWindow* window) {
    auto* handle = static_cast<std::shared_ptr<WindowEntry>*>(g_object_get_data(G_OBJECT(window), entry_key));
    return handle != nullptr ? handle->get() : nullptr;
}

void connect_window_events(WindowEntry& entry) {
    GtkWidget* window = GTK_WIDGET(entry.window);
    g_signal_connect(window, "delete-event", G_CALLBACK(on_delete), &entry);
    g_signal_connect(window, "destroy", G_CALLBACK(on_destroy), &entry);
    g_signal_connect(window, "configure-event", G_CALLBACK(on_configure), &entry);
    g_signal_connect(window, "focus-in-event", G_CALLBACK(on_focus_change), &entry);
    g_signal_connect(window, "focus-out-event", G_CALLBACK(on_focus_change), &entry);
    g_signal_connect(window, "notify::scale-factor", G_CALLBACK(on_scale_change), &entry);
    g_signal_connect(window, "map-event", G_CALLBACK(on_map), &entry);
    g_signal_connect(entry.view, "size-allocate", G_CALLBACK(on_view_allocated), &entry);

    GtkSettings* settings = gtk_widget_get_settings(window);
    entry.reported_dark = theme_is_dark(settings);
    entry.reported_scale = window_scale(entry);
    g_signal_connect_object(settings, "notify::gtk-theme-name", G_CALLBACK(on_theme_change), window,
                            GConnectFlags(0));
    g_signal_connect_object(settings, "notify::gtk-application-prefer-dark-theme",
                            G_CALLBACK(on_theme_change), window, GConnectFlags(0));
}

void emit_window_event(WindowEntry& entry, const WindowEventInfo& event) {
    // By index: a listener may be added while another one runs.
    for (std::size_t index = 0; index < entry.listeners.size(); ++index) {
        WindowListener listener = entry.listeners[index];
        listener(event);
    }
}

}  // namespace framework::detail
