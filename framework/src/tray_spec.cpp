#include <glib.h>

#include "framework/tray.hpp"

namespace framework {

TrayCommandItem make_tray_menu_entry(std::string id, std::string caption) {
    return TrayCommandItem{std::move(id), std::move(caption), true};
}

TrayMenu add_tray_menu_entry(TrayMenu menu, TrayCommandItem entry) {
    menu.entries.push_back(std::move(entry));
    return menu;
}

TrayIconSpec make_tray_icon() {
    // A fresh id from the system's random source (GLib's UUID reads /dev/urandom).
    g_autofree char* uuid = g_uuid_string_random();
    return TrayIconSpec{std::string("quorvale-tray-") + uuid, std::nullopt, std::nullopt, std::nullopt};
}

TrayIconSpec attach_tray_menu(TrayIconSpec icon, TrayMenu menu) {
    icon.menu = std::move(menu);
    return icon;
}

}  // namespace framework
