#include "main/main_window_geometry.hpp"

#include <gtest/gtest.h>

namespace {

using framework::PixelSize;
using quorvale::place_main_window;

struct PlacementCase {
    PixelSize monitor;
    double scale;
    PixelSize client;
    bool centred;
};

class MainWindowPlacementTest : public testing::TestWithParam<PlacementCase> {};

TEST_P(MainWindowPlacementTest, SizeAndPosition) {
    const auto& c = GetParam();
    const auto placement = place_main_window(c.monitor, c.scale);
    EXPECT_EQ(placement.client_size, c.client);
    EXPECT_EQ(placement.centred, c.centred);
}

INSTANTIATE_TEST_SUITE_P(
    Monitors, MainWindowPlacementTest,
    testing::Values(
        // Full HD: the design size minus the 70 px reserve.
        PlacementCase{{1920, 1080}, 1.0, {1920, 1010}, true},
        // The width is rounded (2400), the height truncated (1262.5 -> 1262).
        PlacementCase{{2560, 1440}, 1.25, {2400, 1262}, true},
        PlacementCase{{1366, 768}, 1.0, {1366, 698}, true},
        // No monitor known: nothing to size, and the window goes to the corner.
        PlacementCase{{0, 0}, 1.0, {0, 0}, false}, PlacementCase{{0, 0}, 2.0, {0, 0}, false},
        // A monitor lower than the reserve leaves no height; negative h sends it to the corner.
        PlacementCase{{800, 60}, 1.0, {800, 0}, false},
        // Exactly the reserve: h = 0 and mh = 70 > 0, so the window is still centred.
        PlacementCase{{800, 70}, 1.0, {800, 0}, true},
        // Larger than the design size at scale 2: 3840 x (2160 - 140).
        PlacementCase{{3840, 2160}, 2.0, {3840, 2020}, true},
        // A monitor narrower than the design size keeps its own width.
        PlacementCase{{1921, 1200}, 1.5, {1921, 1095}, true}));

}  // namespace
