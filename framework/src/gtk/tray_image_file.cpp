#include "tray_image_file.hpp"

#include <glib/gstdio.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <string>

#include "gobject_ptr.hpp"
#include "rgba_pixbuf.hpp"

namespace framework::detail {

Result<std::filesystem::path> write_tray_image(const RgbaImage& image, std::string_view tray_id) {
    // GLib falls back to the cache folder when XDG_RUNTIME_DIR is not set.
    std::filesystem::path folder =
        std::filesystem::path(g_get_user_runtime_dir()) / "quorvale.client" / "tray";
    if (g_mkdir_with_parents(folder.c_str(), 0700) != 0) {
        return fail("cannot create the tray image folder " + folder.string() + ": " + g_strerror(errno));
    }
    auto pixbuf = pixbuf_from_rgba(image);
    if (!pixbuf) return fail("the tray image is empty or malformed");
    std::filesystem::path file =
        folder / ("tray-" + std::to_string(getpid()) + "-" + std::string(tray_id) + ".png");
    GErrorPtr error;
    if (!gdk_pixbuf_save(pixbuf.get(), file.c_str(), "png", out(error), nullptr)) {
        return fail("cannot write the tray image " + file.string() + ": " +
                    (error ? error->message : "unknown"));
    }
    return file;
}

}  // namespace framework::detail
