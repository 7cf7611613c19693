#include "tray_image_file.hpp"

#include <glib/gstdio.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>

#include "../fatal_cleanup.hpp"
#include "../tray_image_files.hpp"
#include "gobject_ptr.hpp"
#include "rgba_pixbuf.hpp"

namespace framework::detail {
namespace {

// The image file as a fatal exit on any thread finds it: written on the loop thread before
// the flag is raised, and no longer changed once it is.
std::string written_image;
std::atomic<bool> image_on_disk = false;

void remove_image_at_fatal_exit() noexcept {
    if (image_on_disk.exchange(false)) ::unlink(written_image.c_str());
}

// A process that exists but is not ours to signal still runs.
bool process_runs(long process_id) {
    return ::kill(static_cast<pid_t>(process_id), 0) == 0 || errno == EPERM;
}

}  // namespace

Result<std::filesystem::path> write_tray_image(const RgbaImage& image, std::string_view tray_id) {
    // GLib falls back to the cache folder when XDG_RUNTIME_DIR is not set.
    std::filesystem::path folder =
        std::filesystem::path(g_get_user_runtime_dir()) / "quorvale.client" / "tray";
    if (g_mkdir_with_parents(folder.c_str(), 0700) != 0) {
        return fail("cannot create the tray image folder " + folder.string() + ": " + g_strerror(errno));
    }
    remove_orphaned_tray_images(folder, process_runs);
    auto pixbuf = pixbuf_from_rgba(image);
    if (!pixbuf) return fail("the tray image is empty or malformed");
    std::filesystem::path file = folder / tray_image_file_name(getpid(), tray_id);
    GErrorPtr error;
    if (!gdk_pixbuf_save(pixbuf.get(), file.c_str(), "png", out(error), nullptr)) {
        return fail("cannot write the tray image " + file.string() + ": " +
                    (error ? error->message : "unknown"));
    }
    if (!image_on_disk.load()) {
        written_image = file.string();
        image_on_disk.store(true);
        set_fatal_cleanup(remove_image_at_fatal_exit);
    }
    return file;
}

void delete_tray_image(const std::filesystem::path& file) {
    if (file.string() == written_image) image_on_disk.store(false);
    g_unlink(file.c_str());
}

}  // namespace framework::detail
