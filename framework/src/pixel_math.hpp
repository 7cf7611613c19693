#pragma once
// Pure arithmetic between a toolkit's logical pixels and the framework's physical pixels, and
// the one rule for a window's monitor, so that it can be tested on its own.
#include <cstdint>
#include <optional>
#include <span>

#include "framework/geometry.hpp"

namespace framework::detail {

struct PixelRect {
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;
};

// Logical -> physical: a whole number of physical pixels per logical one (GDK scales by
// integers), clamped to what a PixelSize can hold.
std::uint32_t physical_length(std::int64_t logical, int scale);
// Physical -> logical, rounded to the nearest logical pixel, at least 0.
int logical_length(std::uint64_t physical, int scale);
int logical_coordinate(std::int64_t physical, int scale);

// The monitor holding the largest part of the window; when it lies outside every monitor,
// the one containing its top-left corner, else none.
std::optional<std::size_t> monitor_with_largest_part(std::span<const PixelRect> monitors, PixelRect window);
std::optional<std::size_t> monitor_containing(std::span<const PixelRect> monitors, std::int64_t x,
                                              std::int64_t y);

// The top-left that centres `outer` (width x height) on `area`.
PixelPoint centred_position(PixelRect area, std::int64_t outer_width, std::int64_t outer_height);

}  // namespace framework::detail
