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

Result<std::shared_ptr<TrayEntry>> create_tray(App& app, const TrayIconSpec& spec, const RgbaImage& image);
// Takes the icon off the bus at once; later calls do nothing.
void remove_tray(TrayEntry& tray);

}  // namespace framework::detail
