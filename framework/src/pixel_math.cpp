/*
 * Converts lengths and coordinates between logical and physical pixels at an integer scale, and
 * picks a monitor for a window rectangle. monitor_with_largest_part measures the window's overlap
 * with each monitor and falls back to monitor_containing when no monitor overlaps it;
 * centred_position works out a top-left from an area and an outer size.
 */
#include "pixel_math.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace framework::detail {

std::uint32_t physical_length(std::int64_t logical, int scale) {
    // Zero or negative lengths and scales give 0.
    if (logical <= 0 || scale <= 0) return 0;
    std::int64_t physical = logical * scale;
    return static_cast<std::uint32_t>(
        std::min<std::int64_t>(physical, std::numeric_limits<std::uint32_t>::max()));
}

int logical_length(std::uint64_t physical, int scale) {
    // A scale of zero or less counts as 1. Adding half the scale rounds halves up: 5 physical
    // pixels at scale 2 give (5 + 1) / 2 = 3.
    if (scale <= 0) scale = 1;
    std::uint64_t rounded =
        (physical + static_cast<std::uint64_t>(scale) / 2) / static_cast<std::uint64_t>(scale);
    return static_cast<int>(std::min<std::uint64_t>(rounded, std::numeric_limits<int>::max()));
}

int logical_coordinate(std::int64_t physical, int scale) {
    if (scale <= 0) scale = 1;
    // std::round takes halves away from zero: -3 at scale 2 gives -1.5, then -2. The clamp keeps
    // the cast to int in range.
    double logical = std::round(static_cast<double>(physical) / scale);
    logical = std::clamp(logical, static_cast<double>(std::numeric_limits<int>::min()),
                         static_cast<double>(std::numeric_limits<int>::max()));
    return static_cast<int>(logical);
}

namespace {
std::int64_t overlap(std::int64_t start_a, std::int64_t length_a, std::int64_t start_b,
                     std::int64_t length_b) {
    std::int64_t start = std::max(start_a, start_b);
    std::int64_t end = std::min(start_a + length_a, start_b + length_b);
    // Length shared by the spans [start, start + length): spans at 0 of 100 and at 50 of 150 share
    // 50. Disjoint spans give 0.
    return std::max<std::int64_t>(0, end - start);
}
}  // namespace

std::optional<std::size_t> monitor_with_largest_part(std::span<const PixelRect> monitors, PixelRect window) {
    std::optional<std::size_t> best;
    std::int64_t best_area = 0;
    for (std::size_t index = 0; index < monitors.size(); ++index) {
        const PixelRect& monitor = monitors[index];
        std::int64_t area = overlap(monitor.x, monitor.width, window.x, window.width) *
                            overlap(monitor.y, monitor.height, window.y, window.height);
        // Strictly greater, so the first of equally covered monitors wins and a zero overlap never
        // counts.
        if (area > best_area) {
            best_area = area;
            best = index;
        }
    }
    if (best) return best;
    return monitor_containing(monitors, window.x, window.y);
}

std::optional<std::size_t> monitor_containing(std::span<const PixelRect> monitors, std::int64_t x,
                                              std::int64_t y) {
    for (std::size_t index = 0; index < monitors.size(); ++index) {
        const PixelRect& monitor = monitors[index];
        if (x >= monitor.x && x < monitor.x + monitor.width && y >= monitor.y &&
            y < monitor.y + monitor.height) {
            return index;
        }
    }
    return std::nullopt;
}

PixelPoint centred_position(PixelRect area, std::int64_t outer_width, std::int64_t outer_height) {
    // Halves round toward the top-left, as a window one pixel wider than the room would.
    auto centre = [](std::int64_t start, std::int64_t room, std::int64_t length) {
        std::int64_t offset = room - length;
        // Example: room 100 and length 105 give offset -5 and half -3, so the window starts 3
        // pixels before the area's start.
        std::int64_t half = offset >= 0 ? offset / 2 : -((-offset + 1) / 2);
        return static_cast<std::int32_t>(start + half);
    };
    return PixelPoint{centre(area.x, area.width, outer_width), centre(area.y, area.height, outer_height)};
}

}  // namespace framework::detail
