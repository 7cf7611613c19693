#pragma once
#include <cstdint>

namespace quorvale {

// The zoom at which a page laid out for design_width x design_height logical pixels fits a
// client area of width x height physical pixels. At a scale factor of exactly 1.0 the page is
// never enlarged; at any other scale factor it may be.
double fit_zoom(double scale_factor, double width, double height, std::int32_t design_width,
                std::int32_t design_height);

}  // namespace quorvale
