#pragma once
#include <cstdint>
#include <utility>

#include "framework/channel.hpp"
#include "framework/geometry.hpp"
#include "framework/window.hpp"
#include "zoom_fit.hpp"

namespace quorvale {

// A client-area size in physical pixels, width first, as it travels through the size channel.
using SizePair = std::pair<double, double>;
using SizeSender = framework::Sender<SizePair>;
using SizeReceiver = framework::Receiver<SizePair>;

// Sets the start zoom of "main" during set-up, whatever its value: a zero side gives 0.0 and
// that is handed on as well. A failure to set it is fatal.
void apply_start_zoom(framework::NativeWebView view, double scale_factor, framework::PixelSize client_size,
                      std::int32_t design_width, std::int32_t design_height);

// The window listener of "main": every resize sends its new client-area size into the
// channel; every other event is ignored. The listener owns the sending end, so the channel's
// sending side goes away with the listener. A failed send (the follower is gone) is fatal.
framework::WindowListener forward_resize(SizeSender sizes);

// Blocks its worker for as long as sizes arrive: for each one it reads the window's current
// scale factor and posts apply_zoom with the fitted zoom. Returns when the channel is closed
// and drained; a failed scale-factor read or post is fatal for the task.
void follow_zoom(SizeReceiver sizes, framework::WindowRef main_window, std::int32_t design_width,
                 std::int32_t design_height);

// Sets the zoom only when it is above 0.0 (a minimized window reports 0 x 0, and NaN is
// skipped too). A failure to set it is fatal.
void apply_zoom(framework::NativeWebView view, double zoom);

}  // namespace quorvale
