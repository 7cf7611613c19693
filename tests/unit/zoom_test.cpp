/*
 * Tests fit_zoom, which the cases show picking the smaller of the width and height ratios against
 * an 1800x1020 design size and then applying the scale factor, and forward_resize, which turns
 * window events into size pairs on a channel. The zoom cases compare results bit for bit, so each
 * expected value spells out the exact order of floating-point operations. The resize tests feed a
 * listener a mix of events, then destroy every copy of it so the receiver can be drained to its
 * end.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "main/zoom.hpp"

namespace quorvale {
namespace {

constexpr std::int32_t design_width = 1800;
constexpr std::int32_t design_height = 1020;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

struct FitCase {
    const char* name;
    double scale_factor;
    double width;
    double height;
    double zoom;
};

class FitZoom : public testing::TestWithParam<FitCase> {};

TEST_P(FitZoom, GivesTheExpectedZoom) {
    const FitCase& c = GetParam();
    const double zoom = fit_zoom(c.scale_factor, c.width, c.height, design_width, design_height);
    // Comparing bit patterns rather than doubles demands identical rounding to the last place and
    // also tells 0.0 from -0.0.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(zoom), std::bit_cast<std::uint64_t>(c.zoom))
        << zoom << " instead of " << c.zoom;
}

// Worked case full_hd_at_1: the width ratio 1920/1800 is about 1.067 and the height ratio
// 1010/1020 is about 0.990, so the height wins; width_limits gives 900/1800 = 0.5 against
// 1020/1020 = 1.0, and design_size_at_1_5 gives 1.0 times 1/1.5, about 0.667.
INSTANTIATE_TEST_SUITE_P(Cases, FitZoom,
                         testing::Values(
                             // The height limits a full-HD client area; the ratio stays below 1.0.
                             FitCase{"full_hd_at_1", 1.0, 1920, 1010, 1010.0 / 1020.0},
                             // At 1.0 the page is never enlarged.
                             FitCase{"large_screen_capped_at_1", 1.0, 2560, 1440, 1.0},
                             FitCase{"exact_fit_at_1", 1.0, 1800, 1020, 1.0},
                             FitCase{"design_size_at_1_5", 1.5, 1800, 1020, 1.0 / 1.5},
                             // Any other scale factor has no cap: the zoom may exceed 1.0.
                             FitCase{"uncapped_at_2", 2.0, 7680, 4320, (4320.0 / 1020.0) * 0.5},
                             FitCase{"uncapped_just_above_1", std::nextafter(1.0, 2.0), 2560, 1440,
                                     (1440.0 / 1020.0) * (1.0 / std::nextafter(1.0, 2.0))},
                             // The width limits a narrow client area.
                             FitCase{"width_limits", 1.0, 900, 1020, 0.5},
                             FitCase{"zero_size", 1.0, 0, 0, 0.0}, FitCase{"zero_width", 1.25, 0, 1187, 0.0},
                             FitCase{"zero_height", 2.0, 7680, 0, 0.0},
                             // A NaN ratio gives way to the other one.
                             FitCase{"nan_width_takes_height", 1.0, nan, 510, 0.5},
                             FitCase{"nan_height_takes_width", 1.0, 900, nan, 0.5},
                             FitCase{"nan_width_capped", 1.0, nan, 2040, 1.0}),
                         [](const testing::TestParamInfo<FitCase>& param_info) {
                             // The case name becomes the suffix of each test's name, so names must
                             // be unique and use only letters, digits and underscores.
                             return std::string(param_info.param.name);
                         });

TEST(FitZoomRounding, FormsTheReciprocalOfTheScaleFactorFirst) {
    const double zoom = fit_zoom(1.25, 2400, 1187, design_width, design_height);
    // At 1.25 the two orders round differently: multiplying by 0.8 is what fit_zoom is expected to
    // do.
    const double reciprocal_first = (1.0 / 1.25) * (1187.0 / 1020.0);
    const double divided = (1187.0 / 1020.0) / 1.25;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(zoom), std::bit_cast<std::uint64_t>(reciprocal_first));
    // The two orders differ in the last place, so this case tells them apart.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(zoom), std::bit_cast<std::uint64_t>(divided) + 1);
}

TEST(FitZoomNan, BothRatiosNanGiveNan) {
    // NaN never equals itself, so isnan is the check here; with both ratios NaN neither can give
    // way to the other.
    EXPECT_TRUE(std::isnan(fit_zoom(1.0, nan, nan, design_width, design_height)));
}

// Collects pairs until channel_receive gives nullopt; the tests call it only after every sending
// end has been destroyed.
std::vector<SizePair> drain(SizeReceiver& receiver) {
    std::vector<SizePair> pairs;
    while (std::optional<SizePair> pair = framework::channel_receive(receiver)) pairs.push_back(*pair);
    return pairs;
}

TEST(ForwardResize, SendsEveryResizeInOrderAndNothingElse) {
    namespace event = framework::window_event;
    auto [sender, receiver] = framework::make_channel<SizePair>();
    {
        // The inner scope destroys the listener, and with it the moved-in sender, before the
        // receiver is drained.
        framework::WindowListener listener = forward_resize(std::move(sender));
        // Only the four Resized events should come through; the UINT32_MAX width checks that
        // 4294967295 survives the conversion to double exactly.
        const std::vector<framework::WindowEventInfo> events = {
            event::Resized{{1920, 1010}},
            event::Moved{{100, 50}},
            event::Focused{true},
            event::ScaleFactorChanged{2.0, {640, 480}},
            event::ThemeChanged{true},
            event::FileDropped{{"/tmp/a"}},
            event::Resized{{0, 0}},
            event::CloseRequested{},
            event::Resized{{UINT32_MAX, 1}},
            event::Resized{{1920, 1010}},
            event::Destroyed{},
        };
        for (const auto& e : events) listener(e);
    }
    // The listener owned the only sending end: once it is gone the channel drains and closes.
    const std::vector<SizePair> expected = {
        {1920.0, 1010.0}, {0.0, 0.0}, {4294967295.0, 1.0}, {1920.0, 1010.0}};
    EXPECT_EQ(drain(receiver), expected);
}

TEST(ForwardResize, CopiesOfTheListenerShareOneSendingEnd) {
    auto [sender, receiver] = framework::make_channel<SizePair>();
    std::optional<framework::WindowListener> copy;
    {
        framework::WindowListener listener = forward_resize(std::move(sender));
        // The copy outlives the original, so the shared sending end must survive the original's
        // destruction.
        copy = listener;
    }
    (*copy)(framework::window_event::Resized{{800, 600}});
    // Resetting the last copy releases the sender, which lets drain stop after the single pair.
    copy.reset();
    EXPECT_EQ(drain(receiver), (std::vector<SizePair>{{800.0, 600.0}}));
}

}  // namespace
}  // namespace quorvale
