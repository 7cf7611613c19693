// Closures and scripts for a window's web view, and its zoom.
#include <cmath>

#include "../backend.hpp"
#include "../handle_access.hpp"
#include "app_state.hpp"
#include "first_page_scripts.hpp"
#include "framework/window.hpp"
#include "loop_dispatch.hpp"
#include "native_web_view.hpp"

namespace framework {

using detail::HandleAccess;
using detail::WindowEntry;

Result<> run_on_web_view(const WindowRef& window, std::function<void(NativeWebView)> closure) {
    return detail::run_now_or_post(
        HandleAccess::entry(window),
        [closure = std::move(closure)](WindowEntry& entry) {
            closure(HandleAccess::web_view(entry.shared_from_this()));
        },
        "web-view closure");
}

Result<> run_page_script(const WindowRef& window, std::string script) {
    return detail::run_now_or_post(
        HandleAccess::entry(window),
        [script = std::move(script)](WindowEntry& entry) mutable {
            detail::run_or_hold_page_script(entry, std::move(script));
        },
        "page script");
}

WebViewController web_view_controller(const NativeWebView& view) {
    return HandleAccess::controller(HandleAccess::entry(view));
}

Result<> set_web_view_zoom(const WebViewController& controller, double zoom) {
    // WebKit cannot show a page at a zoom of zero or less; such a value leaves the zoom as it is.
    if (!std::isfinite(zoom) || zoom <= 0.0) return {};
    return detail::run_now_or_post(
        HandleAccess::entry(controller),
        [zoom](WindowEntry& entry) { webkit_web_view_set_zoom_level(entry.view, zoom); }, "setting the zoom");
}

Result<double> read_web_view_zoom(const WebViewController& controller) {
    return detail::ask_loop<double>([entry = HandleAccess::entry(controller)]() -> Result<double> {
        if (!detail::target_alive(*entry)) return fail(detail::target_gone_text(*entry));
        return webkit_web_view_get_zoom_level(entry->view);
    });
}

}  // namespace framework

namespace framework::detail {

std::uint64_t shown_document(const WindowRef& window) {
    expect_loop_thread();
    const auto& entry = HandleAccess::entry(window);
    return entry->alive ? entry->documents.shown().generation : 0;
}

Result<> run_document_script(const WindowRef& window, std::uint64_t document, std::string script) {
    return run_now_or_post(
        HandleAccess::entry(window),
        [document, script = std::move(script)](WindowEntry& entry) {
            // Another document shown means the one it was meant for is gone (or cached):
            // nothing of it may reach the new one.
            if (entry.documents.shown().generation != document) return;
            evaluate_page_script(entry, script);
        },
        "page script");
}

WebKitWebView* native_web_view(const NativeWebView& view) {
    expect_loop_thread();
    const auto& entry = HandleAccess::entry(view);
    return entry->alive ? entry->view : nullptr;
}

}  // namespace framework::detail
