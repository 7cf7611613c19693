#pragma once
// The tray image as a PNG file that the tray host can read by name.
#include <filesystem>
#include <string_view>

#include "framework/error.hpp"
#include "framework/image.hpp"

namespace framework::detail {

// Writes the image once into a private folder of the user's runtime folder (or the cache
// folder when there is none) and gives the file's path. Images there whose process no
// longer runs are deleted first; a fatal exit deletes this one.
Result<std::filesystem::path> write_tray_image(const RgbaImage& image, std::string_view tray_id);
// Deletes a file that write_tray_image wrote (loop thread).
void delete_tray_image(const std::filesystem::path& file);

}  // namespace framework::detail
