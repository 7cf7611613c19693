#pragma once
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "framework/error.hpp"
#include "framework/geometry.hpp"

namespace framework {

class AppInstance;

struct TrayCommandItem {
    std::string id;
    std::string caption;
    bool enabled = true;
};

struct TrayMenu {
    std::vector<TrayCommandItem> entries;
};

struct TrayIconSpec {
    std::string id;
    std::optional<TrayMenu> menu;
    std::optional<std::string> tooltip;
    std::optional<std::string> title;
};

struct TrayAction {
    enum class Kind { menu_click, left_click, right_click, double_click };
    Kind kind = Kind::menu_click;
    std::string tray_id;
    std::string entry_id;  // menu clicks only
    PixelPoint position;   // the click kinds only
    PixelSize size;
};

TrayCommandItem make_tray_menu_entry(std::string id, std::string caption);
TrayMenu add_tray_menu_entry(TrayMenu menu, TrayCommandItem entry);
TrayIconSpec make_tray_icon();
TrayIconSpec attach_tray_menu(TrayIconSpec icon, TrayMenu menu);

namespace detail {
struct TrayEntry;
struct HandleAccess;
}  // namespace detail

// The handle of the application's tray icon, usable from any thread.
class TrayIconRef {
  private:
    friend struct detail::HandleAccess;
    explicit TrayIconRef(std::shared_ptr<detail::TrayEntry> entry) : entry_(std::move(entry)) {}
    std::shared_ptr<detail::TrayEntry> entry_;
};

// The application's tray icon; absent when none was configured.
std::optional<TrayIconRef> find_tray_icon(const AppInstance& app);
Result<> set_tray_tooltip(const TrayIconRef& tray, std::string text);

}  // namespace framework
