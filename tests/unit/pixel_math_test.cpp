#include <gtest/gtest.h>

#include <array>
#include <limits>

#include "pixel_math.hpp"

namespace framework::detail {
namespace {

TEST(PixelMath, LengthsBetweenLogicalAndPhysical) {
    struct Case {
        std::int64_t logical;
        int scale;
        std::uint32_t physical;
    };
    for (const Case& c : std::array<Case, 5>{{{800, 1, 800},
                                              {800, 2, 1600},
                                              {0, 2, 0},
                                              {-5, 1, 0},
                                              {std::numeric_limits<std::int64_t>::max() / 4, 2,
                                               std::numeric_limits<std::uint32_t>::max()}}}) {
        EXPECT_EQ(physical_length(c.logical, c.scale), c.physical) << c.logical << " at " << c.scale;
    }
    // Physical sizes that do not divide evenly round to the nearest logical pixel.
    EXPECT_EQ(logical_length(1601, 2), 801);
    EXPECT_EQ(logical_length(1599, 2), 800);
    EXPECT_EQ(logical_length(0, 2), 0);
    EXPECT_EQ(logical_length(700, 0), 700);  // a scale of zero is taken as 1
    EXPECT_EQ(logical_coordinate(-10, 1), -10);
    EXPECT_EQ(logical_coordinate(-3, 2), -2);
    EXPECT_EQ(logical_coordinate(std::numeric_limits<std::int64_t>::max(), 1),
              std::numeric_limits<int>::max());
}

TEST(PixelMath, MonitorWithLargestPartOfTheWindow) {
    // Two monitors side by side, the right one lower.
    const std::array<PixelRect, 2> monitors{{{0, 0, 1920, 1080}, {1920, 200, 1280, 1024}}};
    struct Case {
        PixelRect window;
        std::optional<std::size_t> expected;
    };
    const std::array<Case, 6> cases{{
        {{100, 100, 800, 600}, 0},               // wholly on the left one
        {{1800, 300, 800, 600}, 1},              // mostly on the right one
        {{1500, 300, 800, 600}, 0},              // 420 px left, 380 px right
        {{1900, 0, 200, 150}, 0},                // only the left monitor covers its top rows
        {{-500, -500, 100, 100}, std::nullopt},  // outside every monitor
        {{2000, 250, 0, 0}, 1},                  // no area: the monitor at its corner
    }};
    for (const Case& c : cases) {
        EXPECT_EQ(monitor_with_largest_part(monitors, c.window), c.expected)
            << c.window.x << "," << c.window.y << " " << c.window.width << "x" << c.window.height;
    }
    EXPECT_EQ(monitor_containing(monitors, 1920, 200), 1u);
    EXPECT_EQ(monitor_containing(monitors, 1920, 199), std::nullopt);
}

TEST(PixelMath, CentredPosition) {
    EXPECT_EQ(centred_position({0, 0, 1280, 1024}, 702, 525), (PixelPoint{289, 249}));
    EXPECT_EQ(centred_position({1920, 200, 1280, 1024}, 540, 350), (PixelPoint{2290, 537}));
    // Larger than the monitor: overhangs evenly, the odd pixel to the top-left.
    EXPECT_EQ(centred_position({0, 0, 100, 100}, 201, 100), (PixelPoint{-51, 0}));
}

}  // namespace
}  // namespace framework::detail
