#pragma once
#include <cstdint>
#include <filesystem>
#include <vector>

namespace embed_assets {

// Decodes a PNG file to 8-bit RGBA, rows from the top, and insists on the given size: an
// icon of the wrong size must fail the build, not show up stretched.
std::vector<std::uint8_t> decode_png_rgba(const std::filesystem::path& path, std::uint32_t width,
                                          std::uint32_t height);

}  // namespace embed_assets
