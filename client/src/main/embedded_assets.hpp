#pragma once
// Data compiled into the program at build time (cmake/Assets.cmake, tools/embed_assets):
// every file below web/ compressed with Brotli, and the two icons as raw pixels.
#include <cstdint>
#include <span>

#include "framework/assets.hpp"

namespace quorvale {

inline constexpr std::uint32_t window_icon_side = 32;
inline constexpr std::uint32_t tray_icon_side = 512;

// Keys are "/" + the file's path below web/, with "/" separators.
framework::EmbeddedAssetTable embedded_asset_table();

// 8-bit RGBA, rows from the top: icons/32x32.png (4,096 bytes) and icons/icon.png
// (1,048,576 bytes).
std::span<const std::uint8_t> embedded_window_icon_rgba();
std::span<const std::uint8_t> embedded_tray_icon_rgba();

}  // namespace quorvale
