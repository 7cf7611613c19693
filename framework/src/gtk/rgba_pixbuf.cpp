#include "rgba_pixbuf.hpp"

#include <cstdint>

namespace framework::detail {

GObjectPtr<GdkPixbuf> pixbuf_from_rgba(const RgbaImage& image) {
    std::uint64_t needed = std::uint64_t{image.width} * image.height * 4;
    if (image.width == 0 || image.height == 0 || image.pixels.size() < needed) return nullptr;
    if (image.width > G_MAXINT / 4 || image.height > G_MAXINT) return nullptr;
    // The pixbuf keeps its own copy, so the image may go at any time.
    GBytesPtr bytes(g_bytes_new(image.pixels.data(), needed));
    return adopt(gdk_pixbuf_new_from_bytes(bytes.get(), GDK_COLORSPACE_RGB, TRUE, 8,
                                           static_cast<int>(image.width), static_cast<int>(image.height),
                                           static_cast<int>(image.width) * 4));
}

}  // namespace framework::detail
