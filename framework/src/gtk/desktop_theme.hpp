#pragma once
// Whether the desktop's theme, as GTK reports it for a window, is dark.
#include <gtk/gtk.h>

namespace framework::detail {

bool desktop_theme_is_dark(GtkSettings* settings);

}  // namespace framework::detail
