#pragma once
// The application's tray icon: a StatusNotifierItem with a dbusmenu, made by Ayatana
// AppIndicator. Everything here runs on the event-loop thread.
#include <gtk/gtk.h>
#include <libayatana-appindicator/app-indicator.h>

#include <filesystem>
#include <memory>
#include <string>

#include "framework/image.hpp"
#include "framework/tray.hpp"
#include "gobject_ptr.hpp"

namespace framework::detail {

struct App;

struct TrayEntry {
    std::string id;
    App* app = nullptr;
    GObjectPtr<AppIndicator> indicator;
    GtkWidget* menu = nullptr;  // owned by the indicator once attached
    std::filesystem::path image_file;
    bool removed = false;
};

// For run_now_or_post.
inline bool target_alive(const TrayEntry& tray) {
    return !tray.removed;
}
inline std::string target_gone_text(const TrayEntry&) {
    return "the tray icon has been removed";
}

Result<std::shared_ptr<TrayEntry>> create_tray(App& app, const TrayIconSpec& spec, const RgbaImage& image);
// Takes the icon off the bus at once; later calls do nothing.
void remove_tray(TrayEntry& tray);

}  // namespace framework::detail
