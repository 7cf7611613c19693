/*
 * Takes file drags on a window's web view away from the page and reports them as FileDropped
 * window events. drag-motion accepts any drag offering a URI list as a copy. drag-drop marks the
 * drop pending and asks for the data. drag-data-received, only when a drop is pending, stops the
 * web view's handler, turns the URIs into local paths, finishes the drag and emits the event.
 * Drags with no URI list get FALSE and go on to the web view unchanged.
 */
#include "file_drop.hpp"

#include <filesystem>
#include <vector>

#include "gobject_ptr.hpp"
#include "loop_dispatch.hpp"
#include "window_events.hpp"

namespace framework::detail {
namespace {

GdkAtom uri_list_target() {
    return gdk_atom_intern_static_string("text/uri-list");
}

bool offers_files(GdkDragContext* context) {
    for (GList* target = gdk_drag_context_list_targets(context); target != nullptr; target = target->next) {
        // Interned atoms are compared by identity, so a match means the source offers a URI list.
        if (GDK_POINTER_TO_ATOM(target->data) == uri_list_target()) return true;
    }
    return false;
}

// The handlers below run before the web view's own ones and stop them for file drags.
gboolean on_drag_motion(GtkWidget*, GdkDragContext* context, gint, gint, guint time, gpointer) {
    if (!offers_files(context)) return FALSE;
    gdk_drag_status(context, GDK_ACTION_COPY, time);
    return TRUE;
}

gboolean on_drag_drop(GtkWidget* widget, GdkDragContext* context, gint, gint, guint time, gpointer data) {
    if (!offers_files(context)) return FALSE;
    // The flag ties the data that arrives next to this drop, so data the web view asks for on its
    // own is left to it.
    static_cast<WindowEntry*>(data)->drop_pending = true;
    gtk_drag_get_data(widget, context, uri_list_target(), time);
    return TRUE;
}

std::vector<std::filesystem::path> dropped_paths(GtkSelectionData* selection) {
    std::vector<std::filesystem::path> paths;
    GStrvPtr uris(gtk_selection_data_get_uris(selection));
    if (!uris) return paths;
    for (gchar** uri = uris.get(); *uri != nullptr; ++uri) {
        // A URI that names no local file, such as an http address, gives no file name and is
        // skipped.
        GCharPtr file(g_filename_from_uri(*uri, nullptr, nullptr));
        if (file) paths.emplace_back(file.get());
    }
    return paths;
}

void on_drag_data(GtkWidget* widget, GdkDragContext* context, gint, gint, GtkSelectionData* selection, guint,
                  guint time, gpointer data) {
    auto& entry = *static_cast<WindowEntry*>(data);
    if (!entry.drop_pending) return;
    entry.drop_pending = false;
    // Stopping the emission keeps the web view's own handler from receiving the same data.
    g_signal_stop_emission_by_name(widget, "drag-data-received");
    auto paths = dropped_paths(selection);
    // The drag counts as a success only when at least one local path came of it; FALSE means the
    // source keeps its data, as for a copy.
    gtk_drag_finish(context, !paths.empty(), FALSE, time);
    // The drag is finished even for a closed window, so the source is not left waiting.
    if (paths.empty() || !entry.alive) return;
    emit_window_event(entry, window_event::FileDropped{std::move(paths)});
}

}  // namespace

void take_file_drops(WindowEntry& entry) {
    GtkWidget* view = GTK_WIDGET(entry.view);
    entry.signals.connect(view, "drag-motion", G_CALLBACK((guarded<on_drag_motion, "a file drag">)), &entry);
    entry.signals.connect(view, "drag-drop", G_CALLBACK((guarded<on_drag_drop, "a file drop">)), &entry);
    entry.signals.connect(view, "drag-data-received",
                          G_CALLBACK((guarded<on_drag_data, "file-drop listener">)), &entry);
}

}  // namespace framework::detail
