/*
 * Computes a fitted zoom with fit_zoom and hands it to the web view. At set-up this happens once,
 * from the given client size. After that it happens once for each size that arrives through the
 * channel, paired with the window's current scale factor and posted back to the view through
 * run_on_web_view.
 */
#include "zoom.hpp"

#include <optional>

#include "framework/fatal.hpp"

namespace quorvale {

void apply_start_zoom(framework::NativeWebView view, double scale_factor, framework::PixelSize client_size,
                      std::int32_t design_width, std::int32_t design_height) {
    const framework::WebViewController controller = framework::web_view_controller(view);
    // The integer pixel sides are widened to double so that set-up and the channel's sizes share
    // the same fit_zoom.
    const double zoom = fit_zoom(scale_factor, static_cast<double>(client_size.width),
                                 static_cast<double>(client_size.height), design_width, design_height);
    framework::expect_ok(framework::set_web_view_zoom(controller, zoom), "set_web_view_zoom");
}

void follow_zoom(SizeReceiver sizes, framework::WindowRef main_window, std::int32_t design_width,
                 std::int32_t design_height) {
    // The loop ends only when channel_receive yields none.
    while (std::optional<SizePair> size = framework::channel_receive(sizes)) {
        // Read anew for each size, so a scale factor that changed since the last resize is used
        // for the next zoom.
        const double scale_factor =
            framework::expect_ok(framework::read_scale_factor(main_window), "read_scale_factor");
        const double zoom = fit_zoom(scale_factor, size->first, size->second, design_width, design_height);
        // The zoom is captured by value because the lambda runs later, on the web view's side,
        // after this iteration has moved on.
        framework::expect_ok(
            framework::run_on_web_view(main_window,
                                       [zoom](framework::NativeWebView view) { apply_zoom(view, zoom); }),
            "run_on_web_view");
    }
}

void apply_zoom(framework::NativeWebView view, double zoom) {
    // A negated comparison, so that NaN, for which every comparison is false, returns here as well
    // as zero and negative values.
    if (!(zoom > 0.0)) return;
    const framework::WebViewController controller = framework::web_view_controller(view);
    framework::expect_ok(framework::set_web_view_zoom(controller, zoom), "set_web_view_zoom");
}

}  // namespace quorvale
