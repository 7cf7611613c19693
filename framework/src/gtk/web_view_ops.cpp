// Closures and scripts for a window's web view, and its zoom.
#include <cmath>

#include "app_state.hpp"
#include "framework/window.hpp"
#include "loop_dispatch.hpp"

namespace framework {

Result<> run_on_web_view(const WindowRef& window, std::function<void(NativeWebView)> closure) {
    const auto& entry = window.entry();
    if (detail::on_loop_thread()) {
        if (!entry->alive) return fail("the window '" + entry->label + "' is gone");
        detail::run_guarded([&] { closure(NativeWebView(entry->view)); }, "web-view closure");
        return {};
    }
    return detail::post_to_loop([entry, closure = std::move(closure)] {
        if (entry->alive) closure(NativeWebView(entry->view));
    });
}

Result<> run_page_script(const WindowRef& window, std::string script) {
    return run_on_web_view(window, [script = std::move(script)](NativeWebView view) {
        // Nothing waits for the script's value.
        webkit_web_view_evaluate_javascript(view.get(), script.c_str(), static_cast<gssize>(script.size()),
                                            nullptr, nullptr, nullptr, nullptr, nullptr);
    });
}

WebViewController web_view_controller(const NativeWebView& view) {
    return WebViewController(view.get());
}

Result<> set_web_view_zoom(const WebViewController& controller, double zoom) {
    if (controller.get() == nullptr) return fail("the web view is gone");
    // WebKit cannot show a page at a zoom of zero or less; such a value leaves the zoom as it is.
    if (!std::isfinite(zoom) || zoom <= 0.0) return {};
    webkit_web_view_set_zoom_level(controller.get(), zoom);
    return {};
}

double read_web_view_zoom(const WebViewController& controller) {
    if (controller.get() == nullptr) return 0.0;
    return webkit_web_view_get_zoom_level(controller.get());
}

}  // namespace framework
