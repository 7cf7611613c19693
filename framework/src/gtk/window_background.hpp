#pragma once
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "framework/image.hpp"

namespace framework::detail {

// The colour shows from the first frame GTK draws, before the page has painted anything.
void paint_window_background(GtkWindow* window, WebKitWebView* view, const RgbaColour& colour);

}  // namespace framework::detail
