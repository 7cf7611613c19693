/*
 * Plain value types for pixel sizes, positions and screen descriptions, compared member by member.
 */
#pragma once
#include <cstdint>
#include <string>

namespace framework {

// Physical pixels.
struct PixelSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool operator==(const PixelSize&) const = default;
};

struct PixelPoint {
    // Signed, so a position may lie left of or above the origin.
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const PixelPoint&) const = default;
};

struct ScreenInfo {
    std::string name;
    PixelSize size;
    PixelPoint position;
    double scale_factor = 1.0;
};

}  // namespace framework
