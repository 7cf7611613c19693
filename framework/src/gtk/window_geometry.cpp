/*
 * Answers questions about one window's size, position and monitors, converting between GTK's
 * logical pixels and the framework's physical pixels through the window's integer scale. Most of
 * the public helpers first call expect_loop_thread. Every move goes through move_outer, which
 * stores the request in requested_position. current_monitor uses that stored position to place a
 * window that is not mapped yet. centre_on_monitor combines current_monitor with the outer size;
 * when the window has no frame yet, it sets center_when_mapped so that the map handler centres it
 * again.
 */
#include "window_geometry.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "../pixel_math.hpp"
#include "loop_dispatch.hpp"

namespace framework::detail {
namespace {

PixelRect to_rect(const GdkRectangle& rectangle) {
    return PixelRect{rectangle.x, rectangle.y, rectangle.width, rectangle.height};
}

GdkDisplay* display_of(const WindowEntry& entry) {
    return gtk_widget_get_display(GTK_WIDGET(entry.window));
}

// Any index for which GDK returns no monitor is skipped, so the result may be shorter than the
// reported count.
std::vector<GdkMonitor*> monitors_of(GdkDisplay* display) {
    std::vector<GdkMonitor*> monitors;
    int count = gdk_display_get_n_monitors(display);
    for (int index = 0; index < count; ++index) {
        if (GdkMonitor* monitor = gdk_display_get_monitor(display, index)) monitors.push_back(monitor);
    }
    return monitors;
}

// Null only when the display has neither a primary monitor nor any monitor at all.
GdkMonitor* primary_or_first(GdkDisplay* display) {
    if (GdkMonitor* primary = gdk_display_get_primary_monitor(display)) return primary;
    return gdk_display_get_n_monitors(display) > 0 ? gdk_display_get_monitor(display, 0) : nullptr;
}

// Outer size in logical pixels: the frame when the window manager has given one, else the
// client area alone.
void outer_size(const WindowEntry& entry, int& width, int& height) {
    GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(entry.window));
    if (native != nullptr && window_mapped(entry)) {
        GdkRectangle frame;
        // The frame extents include the decorations drawn around the client area, so this is the
        // true outer size of a mapped window.
        gdk_window_get_frame_extents(native, &frame);
        width = frame.width;
        height = frame.height;
        return;
    }
    gtk_window_get_size(entry.window, &width, &height);
}

}  // namespace

// A non-positive factor from GTK is treated as 1, so callers always get a usable multiplier.
int window_scale(const WindowEntry& entry) {
    expect_loop_thread();
    int scale = gtk_widget_get_scale_factor(GTK_WIDGET(entry.window));
    return scale > 0 ? scale : 1;
}

bool window_mapped(const WindowEntry& entry) {
    return gtk_widget_get_mapped(GTK_WIDGET(entry.window));
}

// Works for an unmapped window too, since gtk_window_get_size answers from the size the window
// will ask for.
PixelSize client_size(const WindowEntry& entry) {
    expect_loop_thread();
    int width = 0;
    int height = 0;
    gtk_window_get_size(entry.window, &width, &height);
    int scale = window_scale(entry);
    return PixelSize{physical_length(width, scale), physical_length(height, scale)};
}

void apply_client_size(WindowEntry& entry, int logical_width, int logical_height) {
    expect_loop_thread();
    // GDK refuses zero-sized windows.
    logical_width = std::max(logical_width, 1);
    logical_height = std::max(logical_height, 1);
    if (!gtk_window_get_resizable(entry.window)) {
        // A fixed-size window takes the size its content asks for.
        gtk_widget_set_size_request(GTK_WIDGET(entry.view), logical_width, logical_height);
    }
    gtk_window_resize(entry.window, logical_width, logical_height);
}

// An explicit move cancels any pending centring, so a later map does not override it; the stored
// position is what current_monitor uses while the window is unmapped.
void move_outer(WindowEntry& entry, int logical_x, int logical_y) {
    expect_loop_thread();
    entry.center_when_mapped = false;
    entry.requested_position = PixelPoint{logical_x, logical_y};
    gtk_window_move(entry.window, logical_x, logical_y);
}

// Returns without moving when no monitor is found. For an unmapped window the outer size is only
// the client size, hence the second pass on map.
void centre_on_monitor(WindowEntry& entry) {
    expect_loop_thread();
    GdkMonitor* monitor = current_monitor(entry);
    if (monitor == nullptr) return;
    GdkRectangle area;
    gdk_monitor_get_geometry(monitor, &area);
    int width = 0;
    int height = 0;
    outer_size(entry, width, height);
    PixelPoint position = centred_position(to_rect(area), width, height);
    // mapped is read before move_outer, which clears center_when_mapped; the flag is set again
    // afterwards only for an unmapped window.
    bool mapped = window_mapped(entry);
    move_outer(entry, position.x, position.y);
    // Until the window manager has framed the window its outer size is not known.
    entry.center_when_mapped = !mapped;
}

// For a mapped window, each monitor's geometry is compared with the frame extents. The two vectors
// share indices, so the index returned picks the matching monitor; when none is returned, the
// primary or first is used.
GdkMonitor* current_monitor(const WindowEntry& entry) {
    expect_loop_thread();
    GdkDisplay* display = display_of(entry);
    GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(entry.window));
    if (native != nullptr && window_mapped(entry)) {
        std::vector<GdkMonitor*> monitors = monitors_of(display);
        std::vector<PixelRect> areas;
        for (GdkMonitor* monitor : monitors) {
            GdkRectangle area;
            gdk_monitor_get_geometry(monitor, &area);
            areas.push_back(to_rect(area));
        }
        GdkRectangle frame;
        gdk_window_get_frame_extents(native, &frame);
        if (auto index = monitor_with_largest_part(areas, to_rect(frame))) return monitors[*index];
        return primary_or_first(display);
    }
    // Unmapped window: the monitor under the requested outer top-left, if GDK finds one there.
    if (entry.requested_position) {
        if (GdkMonitor* monitor = gdk_display_get_monitor_at_point(display, entry.requested_position->x,
                                                                   entry.requested_position->y)) {
            return monitor;
        }
    }
    return primary_or_first(display);
}

std::vector<GdkMonitor*> display_monitors(const WindowEntry& entry) {
    expect_loop_thread();
    return monitors_of(display_of(entry));
}

GdkMonitor* primary_monitor(const WindowEntry& entry) {
    expect_loop_thread();
    return primary_or_first(display_of(entry));
}

// GDK geometry is logical, so size and position are scaled by the monitor's factor, clamped to at
// least 1; e.g. x 1920 at scale 2 is reported as 3840. A monitor without a model gets an empty
// name.
ScreenInfo describe_monitor(GdkMonitor* monitor) {
    GdkRectangle area;
    gdk_monitor_get_geometry(monitor, &area);
    int scale = std::max(gdk_monitor_get_scale_factor(monitor), 1);
    ScreenInfo info;
    const char* model = gdk_monitor_get_model(monitor);
    info.name = model != nullptr ? model : "";
    info.size = PixelSize{physical_length(area.width, scale), physical_length(area.height, scale)};
    info.position = PixelPoint{area.x * scale, area.y * scale};
    info.scale_factor = scale;
    return info;
}

}  // namespace framework::detail
