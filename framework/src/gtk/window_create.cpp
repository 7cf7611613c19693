/*
 * Builds one application window and its web view. create_window makes the GTK toplevel and a first
 * bridge key, then a WebKit view with its own content manager carrying the page bridge. It follows
 * page loads, adds the view, paints an optional background, attaches the entry and applies the
 * settings: title, hints, size, limits, icon, position, maximize and fullscreen. Window-manager
 * functions are set on realize, because the GDK window only exists then. The entry is marked alive
 * and registered before the first page load starts, and the window is then shown, presented or
 * only realized.
 */
#include "window_create.hpp"

#include <algorithm>
#include <cmath>

#include "app_scheme.hpp"
#include "app_state.hpp"
#include "file_drop.hpp"
#include "first_page_scripts.hpp"
#include "gobject_ptr.hpp"
#include "loop_dispatch.hpp"
#include "page_bridge.hpp"
#include "rgba_pixbuf.hpp"
#include "window_background.hpp"
#include "window_events.hpp"
#include "window_geometry.hpp"

namespace framework::detail {
namespace {

// Values below 1 become 1 and the rest round to the nearest integer: 0.3 gives 1, and 799.6 gives
// 800.
int logical(double value) {
    return static_cast<int>(std::lround(std::max(value, 1.0)));
}

// A page's window.open gets no new web view.
GtkWidget* refuse_new_view(WebKitWebView*, WebKitNavigationAction*, gpointer) {
    return nullptr;
}

GdkWMFunction allowed_functions(const WindowSettings& settings) {
    // Moving is always allowed. For example, a window that is not resizable but is maximizable,
    // minimizable and closable gets MOVE, MINIMIZE and CLOSE, without MAXIMIZE.
    int functions = GDK_FUNC_MOVE;
    if (settings.resizable) functions |= GDK_FUNC_RESIZE;
    if (settings.minimizable) functions |= GDK_FUNC_MINIMIZE;
    // A maximize box only makes sense on a window that can change its size.
    if (settings.maximizable && settings.resizable) functions |= GDK_FUNC_MAXIMIZE;
    if (settings.closable) functions |= GDK_FUNC_CLOSE;
    return static_cast<GdkWMFunction>(functions);
}

void on_realize(GtkWidget* widget, gpointer data) {
    const auto& entry = *static_cast<WindowEntry*>(data);
    // The GDK window exists only after realization, so the functions are set here and not at
    // creation.
    if (GdkWindow* native = gtk_widget_get_window(widget)) {
        gdk_window_set_functions(native, allowed_functions(entry.settings));
    }
}

WebKitWebView* make_web_view(App& app, WindowEntry& entry) {
    const WindowSettings& settings = entry.settings;
    // Each view has its own content manager, so a page message names its window.
    GObjectPtr<WebKitUserContentManager> content = adopt(webkit_user_content_manager_new());
    // The bridge goes in before the view is built, so its handler and script are there for the
    // first load; it relies on entry.next_key, which create_window sets just before.
    install_page_bridge(entry, content.get());
    GObjectPtr<WebKitSettings> view_settings = adopt(webkit_settings_new());
    if (settings.user_agent)
        webkit_settings_set_user_agent(view_settings.get(), settings.user_agent->c_str());
    if (!settings.gpu_compositing)
        webkit_settings_set_hardware_acceleration_policy(view_settings.get(),
                                                         WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    // Every view is built on app.web_context, so all windows share its data store and app scheme.
    auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", app.web_context,
                                              "user-content-manager", content.get(), "settings",
                                              view_settings.get(), nullptr));
    g_signal_connect(view, "create", G_CALLBACK((guarded<refuse_new_view, "refusing a new web view">)),
                     nullptr);
    return view;
}

void apply_size_limits(GtkWindow* window, const WindowSettings& settings) {
    GdkGeometry geometry{};
    int hints = 0;
    // A limit acts only when both its width and its height are given.
    if (settings.min_width && settings.min_height) {
        geometry.min_width = logical(*settings.min_width);
        geometry.min_height = logical(*settings.min_height);
        hints |= GDK_HINT_MIN_SIZE;
    }
    if (settings.max_width && settings.max_height) {
        geometry.max_width = logical(*settings.max_width);
        geometry.max_height = logical(*settings.max_height);
        hints |= GDK_HINT_MAX_SIZE;
    }
    // If neither limit is complete, no geometry hints are set.
    if (hints != 0)
        gtk_window_set_geometry_hints(window, nullptr, &geometry, static_cast<GdkWindowHints>(hints));
}

void apply_window_settings(App& app, WindowEntry& entry) {
    const WindowSettings& settings = entry.settings;
    GtkWindow* window = entry.window;
    gtk_window_set_title(window, settings.caption.c_str());
    // The label as WM_WINDOW_ROLE lets session tools (and our tests) tell the windows apart.
    gtk_window_set_role(window, settings.label.c_str());
    gtk_window_set_decorated(window, settings.decorated);
    gtk_window_set_resizable(window, settings.resizable);
    gtk_window_set_deletable(window, settings.closable);
    gtk_window_set_skip_taskbar_hint(window, settings.hide_from_taskbar);
    gtk_window_set_skip_pager_hint(window, settings.hide_from_taskbar);
    gtk_window_set_accept_focus(window, settings.take_focus);
    gtk_window_set_focus_on_map(window, settings.take_focus);
    gtk_window_set_keep_above(window, settings.always_on_top);
    // The realize handler goes through entry.signals, so it ends when the window's state goes.
    entry.signals.connect(window, "realize", G_CALLBACK((guarded<on_realize, "realizing a window">)), &entry);

    int width = logical(settings.width);
    int height = logical(settings.height);
    gtk_window_set_default_size(window, width, height);
    apply_client_size(entry, width, height);
    // The reported size starts as the client size just applied, as read back by client_size.
    entry.reported_size = client_size(entry);
    apply_size_limits(window, settings);

    // A window icon that pixbuf_from_rgba rejects, being empty or too short, leaves the window
    // without an icon.
    if (auto icon = pixbuf_from_rgba(app.context.window_icon)) gtk_window_set_icon(window, icon.get());

    // A position needs both x and y. Centring comes after it, so a centred window ignores the
    // position, and maximize and fullscreen are applied last.
    if (settings.x && settings.y) {
        move_outer(entry, static_cast<int>(std::lround(*settings.x)),
                   static_cast<int>(std::lround(*settings.y)));
    }
    if (settings.centered) centre_on_monitor(entry);
    if (settings.start_maximized) gtk_window_maximize(window);
    if (settings.fullscreen) gtk_window_fullscreen(window);
}

}  // namespace

Result<std::shared_ptr<WindowEntry>> create_window(App& app, const WindowSettings& settings) {
    expect_loop_thread();
    auto entry = std::make_shared<WindowEntry>(app, settings);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    if (window == nullptr) return fail("cannot create the window '" + settings.label + "'");
    entry->window = GTK_WINDOW(window);
    auto key = make_bridge_key();
    if (!key) {
        // The toplevel made above is destroyed on failure, so a failed call leaves no widget
        // behind.
        gtk_widget_destroy(window);
        return fail("cannot make the page bridge of the window '" + settings.label +
                    "': " + key.error().description);
    }
    entry->next_key = std::move(*key);
    WebKitWebView* view = make_web_view(app, *entry);
    if (view == nullptr) {
        gtk_widget_destroy(window);
        return fail("cannot create the web view of the window '" + settings.label + "'");
    }
    entry->view = view;
    // Load following is connected before the first load starts, so the first committed document
    // receives next_key.
    follow_page_documents(*entry);
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
    if (settings.background_colour) paint_window_background(entry->window, view, *settings.background_colour);
    attach_entry(entry->window, entry);

    apply_window_settings(app, *entry);
    if (settings.file_drop) take_file_drops(*entry);
    connect_window_events(*entry);

    // The entry is marked alive and added to the app's windows before scripts are held and the
    // page load begins.
    entry->alive = true;
    app.windows.add(entry);
    hold_scripts_until_first_request(*entry);
    webkit_web_view_load_uri(view, app_page_address(settings.page).c_str());

    // The view is shown on its own, because showing the toplevel alone does not show its child in
    // GTK 3.
    gtk_widget_show(GTK_WIDGET(view));
    if (settings.start_visible) {
        // Presenting asks for the focus; a window that takes none is only shown.
        if (settings.take_focus) {
            gtk_window_present(entry->window);
        } else {
            gtk_widget_show(window);
        }
    } else {
        // A hidden window still gets its native window, so monitor queries have a place.
        gtk_widget_realize(window);
    }
    return entry;
}

}  // namespace framework::detail
