/*
 * Reads GTK's dark-theme preference and theme name, then lets theme_is_dark decide; a missing
 * theme name is passed as empty.
 */
#include "desktop_theme.hpp"

#include "../theme_rule.hpp"
#include "gobject_ptr.hpp"

namespace framework::detail {

bool desktop_theme_is_dark(GtkSettings* settings) {
    gboolean prefer_dark = FALSE;
    GCharPtr theme_name;
    g_object_get(settings, "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name",
                 static_cast<gchar**>(out(theme_name)), nullptr);
    return theme_is_dark(prefer_dark != FALSE, theme_name ? theme_name.get() : "");
}

}  // namespace framework::detail
