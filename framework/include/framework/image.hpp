#pragma once
#include <cstdint>
#include <vector>

namespace framework {

// Pixels row by row from the top, 4 bytes a pixel: red, green, blue, alpha.
struct RgbaImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels;
};

struct RgbaColour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 255;
};

}  // namespace framework
