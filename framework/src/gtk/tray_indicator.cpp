/*
 * Creates and removes the application's tray icon. create_tray writes the RGBA image to a PNG file
 * and gives that file's folder and stem to an AppIndicator as its icon path and icon name. It then
 * sets the title and status and attaches a GTK menu built from the spec. Each menu item carries a
 * heap click record naming its tray and entry id; activating the item builds a menu_click
 * TrayAction and hands it to every tray handler of the app. remove_tray sets the removed flag,
 * makes the indicator passive, drops it and deletes the image file.
 */
#include "tray_indicator.hpp"

#include "app_state.hpp"
#include "loop_dispatch.hpp"
#include "tray_image_file.hpp"

namespace framework::detail {
namespace {

// The tray pointer is a raw one. The record is deleted by free_click when the item's signal
// closure is destroyed, so it lives exactly as long as that handler.
struct MenuEntryClick {
    TrayEntry* tray;
    std::string entry_id;
};

void free_click(gpointer data, GClosure*) {
    delete static_cast<MenuEntryClick*>(data);
}

void on_menu_activate(GtkMenuItem*, gpointer data) {
    const auto& click = *static_cast<MenuEntryClick*>(data);
    App& app = *click.tray->app;
    TrayAction action;
    action.kind = TrayAction::Kind::menu_click;
    action.tray_id = click.tray->id;
    action.entry_id = click.entry_id;
    // Every handler in app.tray_handlers is called in turn with the same action.
    for (const TrayEventHandler& handler : app.tray_handlers) handler(instance_of(app), action);
}

GtkWidget* build_menu(TrayEntry& tray, const std::optional<TrayMenu>& menu) {
    GtkWidget* native = gtk_menu_new();
    if (menu) {
        for (const TrayCommandItem& item : menu->entries) {
            GtkWidget* native_item = gtk_menu_item_new_with_label(item.caption.c_str());
            gtk_widget_set_sensitive(native_item, item.enabled);
            auto click = std::make_unique<MenuEntryClick>(MenuEntryClick{&tray, item.id});
            // release() passes ownership of the record to the closure, and free_click is the
            // closure's destroy notify; a record is therefore deleted once, and only when the
            // closure goes.
            g_signal_connect_data(
                native_item, "activate", G_CALLBACK((guarded<on_menu_activate, "tray-event handler">)),
                click.release(), guarded<free_click, "dropping a tray menu entry">, GConnectFlags(0));
            gtk_menu_shell_append(GTK_MENU_SHELL(native), native_item);
        }
    }
    // An absent spec menu still yields an empty, shown menu, so the indicator always has one to
    // attach.
    gtk_widget_show_all(native);
    return native;
}

}  // namespace

Result<std::shared_ptr<TrayEntry>> create_tray(App& app, const TrayIconSpec& spec, const RgbaImage& image) {
    expect_loop_thread();
    auto tray = std::make_shared<TrayEntry>();
    tray->id = spec.id;
    tray->app = &app;
    auto file = write_tray_image(image, spec.id);
    // If the image cannot be written, no indicator is made and the new entry is dropped with the
    // error.
    if (!file) return Unexpected(file.error());
    tray->image_file = *file;

    std::string folder = file->parent_path().string();
    // The icon is looked up by name inside the given folder, so the name is the file's stem
    // without ".png".
    std::string icon_name = file->stem().string();
    tray->indicator = adopt(app_indicator_new_with_path(
        spec.id.c_str(), icon_name.c_str(), APP_INDICATOR_CATEGORY_APPLICATION_STATUS, folder.c_str()));
    if (!tray->indicator) return fail("cannot create the tray icon");
    AppIndicator* indicator = tray->indicator.get();
    app_indicator_set_icon_full(indicator, icon_name.c_str(), app.context.package.product_name.c_str());
    // The title is spec.title if given, else the tooltip, else the product name; for example, no
    // title with tooltip "Sync" gives "Sync".
    std::string title = spec.title.value_or(spec.tooltip.value_or(app.context.package.product_name));
    app_indicator_set_title(indicator, title.c_str());
    // The indicator shows its menu on a right click; a left click alone opens nothing.
    tray->menu = build_menu(*tray, spec.menu);
    app_indicator_set_menu(indicator, GTK_MENU(tray->menu));
    app_indicator_set_status(indicator, APP_INDICATOR_STATUS_ACTIVE);
    return tray;
}

void remove_tray(TrayEntry& tray) {
    expect_loop_thread();
    // The flag makes a second call return at once, so the indicator is reset and the file deleted
    // only once.
    if (tray.removed) return;
    tray.removed = true;
    if (tray.indicator) {
        app_indicator_set_status(tray.indicator.get(), APP_INDICATOR_STATUS_PASSIVE);
        // Dropping the last reference unregisters the item's D-Bus objects.
        tray.indicator.reset();
    }
    if (!tray.image_file.empty()) delete_tray_image(tray.image_file);
}

}  // namespace framework::detail
