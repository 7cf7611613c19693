// The tray icon of the public interface.
#include "app_state.hpp"
#include "framework/tray.hpp"
#include "loop_dispatch.hpp"
#include "tray_indicator.hpp"

namespace framework {

std::optional<TrayIconRef> find_tray_icon(const AppInstance& app) {
    const auto& tray = app.app()->tray;
    if (!tray) return std::nullopt;
    return TrayIconRef(tray);
}

Result<> set_tray_tooltip(const TrayIconRef& tray, std::string text) {
    const auto& entry = tray.entry();
    if (!entry) return fail("no tray icon");
    auto apply = [entry, text = std::move(text)] {
        // A StatusNotifierItem made by AppIndicator has no tooltip of its own; its title is
        // what tray hosts show on hover.
        if (!entry->removed && entry->indicator)
            app_indicator_set_title(entry->indicator.get(), text.c_str());
    };
    if (detail::on_loop_thread()) {
        if (entry->removed) return fail("the tray icon has been removed");
        apply();
        return {};
    }
    return detail::post_to_loop(std::move(apply));
}

}  // namespace framework
