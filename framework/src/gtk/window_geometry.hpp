#pragma once
// Sizes, positions and monitors of one window, on the event-loop thread. GTK works in
// logical pixels; these helpers speak physical pixels to the rest of the framework.
#include <gtk/gtk.h>

#include <optional>
#include <vector>

#include "framework/geometry.hpp"
#include "window_entry.hpp"

namespace framework::detail {

int window_scale(const WindowEntry& entry);
bool window_mapped(const WindowEntry& entry);

// The client area (the web view) in physical pixels. For a window that is not mapped this
// is the size it will ask for when it is shown.
PixelSize client_size(const WindowEntry& entry);
// Sets the client area, logical pixels; a window that is not mapped takes it at once.
void apply_client_size(WindowEntry& entry, int logical_width, int logical_height);

// Outer top-left (frame included), logical pixels.
void move_outer(WindowEntry& entry, int logical_x, int logical_y);
void centre_on_monitor(WindowEntry& entry);

// The monitor holding the largest part of the window; for a window that is not mapped the
// monitor at its requested position, else the primary (or first) monitor.
GdkMonitor* current_monitor(const WindowEntry& entry);
// The display's monitors in its order, and its primary monitor (else the first, else none).
std::vector<GdkMonitor*> display_monitors(const WindowEntry& entry);
GdkMonitor* primary_monitor(const WindowEntry& entry);
ScreenInfo describe_monitor(GdkMonitor* monitor);

}  // namespace framework::detail
