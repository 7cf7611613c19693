#include "main_window_geometry.hpp"

#include <cmath>
#include <limits>

namespace quorvale {
namespace {

// The smaller of two doubles; a NaN loses to the other value.
double smaller(double a, double b) {
    if (std::isnan(a)) return b;
    if (std::isnan(b)) return a;
    return a < b ? a : b;
}

std::uint32_t clamp_to_u32(double value) {
    if (std::isnan(value) || value <= 0) return 0;
    if (value >= static_cast<double>(std::numeric_limits<std::uint32_t>::max()))
        return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(value);
}

std::int32_t saturate_to_i32(double value) {
    if (std::isnan(value)) return 0;
    if (value <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    if (value >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value);  // truncates toward zero
}

}  // namespace

MainWindowPlacement place_main_window(framework::PixelSize monitor, double scale) {
    const double mw = monitor.width;
    const double mh = monitor.height;
    const double fitted_width = smaller(mw, design_width * scale);

    // The width is rounded (halves away from zero), the height truncated.
    const std::uint32_t width = clamp_to_u32(std::round(fitted_width));
    const std::int32_t h = saturate_to_i32(smaller(mh, design_height * scale) - height_reserve * scale);
    const std::uint32_t height = h > 0 ? static_cast<std::uint32_t>(h) : 0;

    // With no monitor size known (or a size that cannot hold the window) the window goes
    // to the corner; a negative h compares as its two's-complement bits.
    const std::uint32_t truncated_width = clamp_to_u32(std::trunc(fitted_width));
    const bool to_corner = monitor.width < truncated_width || monitor.height <= static_cast<std::uint32_t>(h);
    return MainWindowPlacement{framework::PixelSize{width, height}, !to_corner};
}

}  // namespace quorvale
