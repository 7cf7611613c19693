// The tray icon of the public interface.
#include "../handle_access.hpp"
#include "app_state.hpp"
#include "framework/tray.hpp"
#include "loop_dispatch.hpp"
#include "tray_indicator.hpp"

namespace framework {

using detail::HandleAccess;

std::optional<TrayIconRef> find_tray_icon(const AppInstance& app) {
    const auto& tray = HandleAccess::app(app)->tray;
    if (!tray) return std::nullopt;
    return HandleAccess::tray_ref(tray);
}

Result<> set_tray_tooltip(const TrayIconRef& tray, std::string text) {
    const auto& entry = HandleAccess::entry(tray);
    if (!entry) return fail("no tray icon");
    return detail::run_now_or_post(
        entry,
        [text = std::move(text)](detail::TrayEntry& target) {
            // A StatusNotifierItem made by AppIndicator has no tooltip of its own; its title
            // is what tray hosts show on hover.
            if (target.indicator) app_indicator_set_title(target.indicator.get(), text.c_str());
        },
        "setting the tray tooltip");
}

}  // namespace framework
