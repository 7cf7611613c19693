#pragma once
#include <cstdint>

#include "framework/geometry.hpp"

namespace quorvale {

// Where the hidden main window goes: its client size and whether it is centred on its
// monitor or moved to the fixed corner.
struct MainWindowPlacement {
    framework::PixelSize client_size;
    bool centred = true;
};

inline constexpr double design_width = 1920;
inline constexpr double design_height = 1080;
inline constexpr double height_reserve = 70;
inline constexpr framework::PixelPoint corner_position{-10, -3};

// monitor: the monitor's size in physical pixels (0 x 0 when unknown); scale: physical
// pixels per logical pixel.
MainWindowPlacement place_main_window(framework::PixelSize monitor, double scale);

}  // namespace quorvale
