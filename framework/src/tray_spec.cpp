#include "framework/fatal.hpp"
#include "framework/tray.hpp"
#include "system_random.hpp"

namespace framework {

TrayCommandItem make_tray_menu_entry(std::string id, std::string caption) {
    return TrayCommandItem{std::move(id), std::move(caption), true};
}

TrayMenu add_tray_menu_entry(TrayMenu menu, TrayCommandItem entry) {
    menu.entries.push_back(std::move(entry));
    return menu;
}

TrayIconSpec make_tray_icon() {
    // A fresh id from the system's random source; without one the program cannot go on.
    std::string uuid = expect_ok(detail::random_uuid(), "reading the system's random source");
    return TrayIconSpec{"quorvale-tray-" + uuid, std::nullopt, std::nullopt, std::nullopt};
}

TrayIconSpec attach_tray_menu(TrayIconSpec icon, TrayMenu menu) {
    icon.menu = std::move(menu);
    return icon;
}

}  // namespace framework
