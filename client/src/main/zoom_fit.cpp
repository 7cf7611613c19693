#include "zoom_fit.hpp"

#include <cmath>

namespace quorvale {

double fit_zoom(double scale_factor, double width, double height, std::int32_t design_width,
                std::int32_t design_height) {
    const double rw = width / static_cast<double>(design_width);
    const double rh = height / static_cast<double>(design_height);
    // Not std::min: a NaN width ratio must yield the height ratio, and a NaN height ratio
    // the width ratio.
    double ratio = std::isnan(rw) ? rh : (rh < rw ? rh : rw);
    if (scale_factor == 1.0 && ratio > 1.0) ratio = 1.0;
    // The reciprocal first: dividing the ratio by the scale factor can differ in the last bit.
    const double reciprocal = 1.0 / scale_factor;
    return ratio * reciprocal;
}

}  // namespace quorvale
