/*
 * Decodes a PNG with libpng's simplified API: begin_read parses the header, the size is checked
 * against the caller's, and then finish_read converts the pixels to RGBA in a buffer sized from
 * the image.
 */
#include "png_rgba.hpp"

#include <png.h>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

namespace embed_assets {

namespace {

// Lets unique_ptr call png_image_free on every exit after a successful begin_read, the throws
// below included.
struct PngImageReleaser {
    void operator()(png_image* image) const { png_image_free(image); }
};

}  // namespace

std::vector<std::uint8_t> decode_png_rgba(const std::filesystem::path& path, std::uint32_t width,
                                          std::uint32_t height) {
    png_image image;
    // The simplified API wants a zeroed png_image with only the version set before begin_read.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        throw std::runtime_error("cannot read PNG " + path.string() + ": " + image.message);
    }
    std::unique_ptr<png_image, PngImageReleaser> release(&image);
    if (image.width != width || image.height != height) {
        throw std::runtime_error(path.string() + " is " + std::to_string(image.width) + "x" +
                                 std::to_string(image.height) + ", expected " + std::to_string(width) + "x" +
                                 std::to_string(height));
    }
    // Setting the format before PNG_IMAGE_SIZE makes the buffer 4 bytes a pixel, so 32x32 gives
    // 4096 bytes.
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    // A stride of 0 means rows packed at the image width; RGBA output keeps alpha, so no
    // background or colormap is passed.
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        throw std::runtime_error("cannot decode PNG " + path.string() + ": " + image.message);
    }
    return pixels;
}

}  // namespace embed_assets
