#include "window_background.hpp"

#include <string>

#include "gobject_ptr.hpp"

namespace framework::detail {
namespace {

GdkRGBA gdk_colour(const RgbaColour& colour) {
    return GdkRGBA{colour.red / 255.0, colour.green / 255.0, colour.blue / 255.0, colour.alpha / 255.0};
}

// GDK writes the colour independently of the locale's decimal separator.
std::string css_rule(const GdkRGBA& colour) {
    GCharPtr text(gdk_rgba_to_string(&colour));
    return std::string("window { background-color: ") + text.get() + "; }";
}

}  // namespace

void paint_window_background(GtkWindow* window, WebKitWebView* view, const RgbaColour& colour) {
    const GdkRGBA rgba = gdk_colour(colour);
    webkit_web_view_set_background_color(view, &rgba);
    // A provider on the window's own style context reaches this window only.
    GObjectPtr<GtkCssProvider> provider = adopt(gtk_css_provider_new());
    const std::string rule = css_rule(rgba);
    if (!gtk_css_provider_load_from_data(provider.get(), rule.c_str(), -1, nullptr)) return;
    gtk_style_context_add_provider(gtk_widget_get_style_context(GTK_WIDGET(window)),
                                   GTK_STYLE_PROVIDER(provider.get()),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

}  // namespace framework::detail
