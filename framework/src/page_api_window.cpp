#include "page_api_window.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cctype>
#include <string_view>

#include "app_access.hpp"

namespace framework::detail {
namespace {

using nlohmann::json;

// What the queries read, with GDK's logical pixels turned into physical ones by `scale`.
struct WindowParts {
    WebKitWebView* view = nullptr;
    GtkWindow* window = nullptr;
    GdkWindow* surface = nullptr;  // none while the window was never realized
    int scale = 1;
};

Result<WebKitWebView*> web_view_of(const WindowRef& window) {
    WebKitWebView* view = nullptr;
    // On the event-loop thread the closure runs at once.
    auto ran = run_on_web_view(window, [&view](NativeWebView native) { view = native.get(); });
    if (!ran) return fail(std::move(ran).error().description);
    if (view == nullptr) return fail("the window `" + window.label() + "` has no web view");
    return view;
}

Result<WindowParts> parts_of(const WindowRef& window) {
    auto view = web_view_of(window);
    if (!view) return fail(std::move(view).error().description);
    GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(*view));
    if (!GTK_IS_WINDOW(toplevel)) return fail("the web view of `" + window.label() + "` is in no window");
    WindowParts parts;
    parts.view = *view;
    parts.window = GTK_WINDOW(toplevel);
    parts.surface = gtk_widget_get_window(toplevel);
    parts.scale = gtk_widget_get_scale_factor(toplevel);
    return parts;
}

json point_json(int x, int y) {
    return json{{"x", x}, {"y", y}};
}
json size_json(int width, int height) {
    return json{{"width", width}, {"height", height}};
}

GdkRectangle frame_extents(const WindowParts& parts) {
    GdkRectangle frame{};
    if (parts.surface != nullptr) {
        gdk_window_get_frame_extents(parts.surface, &frame);
    } else {
        gtk_window_get_position(parts.window, &frame.x, &frame.y);
        gtk_window_get_size(parts.window, &frame.width, &frame.height);
    }
    return frame;
}

json inner_position(const WindowParts& parts) {
    int x = 0;
    int y = 0;
    if (parts.surface != nullptr) {
        gdk_window_get_origin(parts.surface, &x, &y);
    } else {
        gtk_window_get_position(parts.window, &x, &y);
    }
    return point_json(x * parts.scale, y * parts.scale);
}

bool has_state(const WindowParts& parts, GdkWindowState state) {
    return parts.surface != nullptr && (gdk_window_get_state(parts.surface) & state) != 0;
}

json monitor_json(GdkDisplay* display, GdkMonitor* monitor) {
    if (monitor == nullptr) return json(nullptr);
    int index = 0;
    for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
        if (gdk_display_get_monitor(display, i) == monitor) index = i;
    }
    const char* model = gdk_monitor_get_model(monitor);
    GdkRectangle geometry{};
    gdk_monitor_get_geometry(monitor, &geometry);
    const int scale = gdk_monitor_get_scale_factor(monitor);
    return json{
        {"name", model != nullptr ? std::string(model) : "monitor " + std::to_string(index)},
        {"size", size_json(geometry.width * scale, geometry.height * scale)},
        {"position", point_json(geometry.x * scale, geometry.y * scale)},
        {"scaleFactor", static_cast<double>(scale)},
    };
}

GdkMonitor* current_monitor(const WindowParts& parts, GdkDisplay* display) {
    if (parts.surface != nullptr) return gdk_display_get_monitor_at_window(display, parts.surface);
    int x = 0;
    int y = 0;
    gtk_window_get_position(parts.window, &x, &y);
    return gdk_display_get_monitor_at_point(display, x, y);
}

GdkMonitor* primary_monitor(GdkDisplay* display) {
    GdkMonitor* primary = gdk_display_get_primary_monitor(display);
    // X servers without a primary output (Xvfb) still have a first one.
    if (primary == nullptr && gdk_display_get_n_monitors(display) > 0)
        primary = gdk_display_get_monitor(display, 0);
    return primary;
}

json all_monitors(GdkDisplay* display) {
    json monitors = json::array();
    for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
        monitors.push_back(monitor_json(display, gdk_display_get_monitor(display, i)));
    }
    return monitors;
}

const WindowSettings* settings_of(const AppInstance& app, const std::string& label) {
    const auto& windows = app_context_of(app).window_settings;
    auto it = std::find_if(windows.begin(), windows.end(),
                           [&](const WindowSettings& w) { return w.label == label; });
    return it == windows.end() ? nullptr : &*it;
}

std::string theme_of(const WindowParts& parts, const WindowSettings* settings) {
    if (settings != nullptr && settings->theme) return *settings->theme == Theme::dark ? "dark" : "light";
    gboolean prefer_dark = FALSE;
    g_autofree gchar* theme_name = nullptr;
    g_object_get(gtk_widget_get_settings(GTK_WIDGET(parts.window)), "gtk-application-prefer-dark-theme",
                 &prefer_dark, "gtk-theme-name", &theme_name, nullptr);
    std::string name = theme_name != nullptr ? theme_name : "";
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return prefer_dark || name.find("dark") != std::string::npos ? "dark" : "light";
}

}  // namespace

Result<json> query_window(const AppInstance& app, const WindowRef& window, PageApiFeature query) {
    auto found = parts_of(window);
    if (!found) return fail(std::move(found).error().description);
    const WindowParts& parts = *found;
    const WindowSettings* settings = settings_of(app, window.label());
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(parts.window));
    const bool resizable = gtk_window_get_resizable(parts.window);

    switch (query) {
        case PageApiFeature::window_scale_factor: {
            auto scale = read_scale_factor(window);
            if (!scale) return fail(std::move(scale).error().description);
            return json(*scale);
        }
        case PageApiFeature::window_inner_position:
            return inner_position(parts);
        case PageApiFeature::window_outer_position: {
            GdkRectangle frame = frame_extents(parts);
            return point_json(frame.x * parts.scale, frame.y * parts.scale);
        }
        case PageApiFeature::window_inner_size: {
            auto size = read_inner_size(window);
            if (!size) return fail(std::move(size).error().description);
            return size_json(static_cast<int>(size->width), static_cast<int>(size->height));
        }
        case PageApiFeature::window_outer_size: {
            GdkRectangle frame = frame_extents(parts);
            return size_json(frame.width * parts.scale, frame.height * parts.scale);
        }
        case PageApiFeature::window_is_fullscreen:
            return json(has_state(parts, GDK_WINDOW_STATE_FULLSCREEN));
        case PageApiFeature::window_is_minimized:
            return json(has_state(parts, GDK_WINDOW_STATE_ICONIFIED));
        case PageApiFeature::window_is_maximized:
            return json(static_cast<bool>(gtk_window_is_maximized(parts.window)));
        case PageApiFeature::window_is_focused:
            return json(static_cast<bool>(gtk_window_is_active(parts.window)));
        case PageApiFeature::window_is_decorated:
            return json(static_cast<bool>(gtk_window_get_decorated(parts.window)));
        case PageApiFeature::window_is_resizable:
            return json(resizable);
        case PageApiFeature::window_is_maximizable:
            // A maximize box needs a sizing border as well.
            return json(resizable && (settings == nullptr || settings->maximizable));
        case PageApiFeature::window_is_minimizable:
            return json(settings == nullptr || settings->minimizable);
        case PageApiFeature::window_is_closable:
            return json(static_cast<bool>(gtk_window_get_deletable(parts.window)));
        case PageApiFeature::window_is_visible:
            return json(static_cast<bool>(gtk_widget_get_visible(GTK_WIDGET(parts.window))));
        case PageApiFeature::window_title: {
            const gchar* title = gtk_window_get_title(parts.window);
            return json(title != nullptr ? title : "");
        }
        case PageApiFeature::window_current_monitor:
            return monitor_json(display, current_monitor(parts, display));
        case PageApiFeature::window_primary_monitor:
            return monitor_json(display, primary_monitor(display));
        case PageApiFeature::window_available_monitors:
            return all_monitors(display);
        case PageApiFeature::window_theme:
            return json(theme_of(parts, settings));
        default:
            return fail("not a window query");
    }
}

Result<> toggle_web_inspector(const WindowRef& window) {
    auto view = web_view_of(window);
    if (!view) return fail(std::move(view).error().description);
    webkit_settings_set_enable_developer_extras(webkit_web_view_get_settings(*view), TRUE);
    WebKitWebInspector* inspector = webkit_web_view_get_inspector(*view);
    // The inspector has a web view of its own only while it is open.
    if (webkit_web_inspector_get_web_view(inspector) != nullptr) {
        webkit_web_inspector_close(inspector);
    } else {
        webkit_web_inspector_show(inspector);
    }
    return {};
}

}  // namespace framework::detail
