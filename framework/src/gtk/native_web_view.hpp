#pragma once
// The toolkit's web view behind a NativeWebView, for the backend and for test programs
// that watch what the framework does to it. Event-loop thread only.
#include <webkit2/webkit2.h>

#include "framework/window.hpp"

namespace framework::detail {

// None once the window is gone.
WebKitWebView* native_web_view(const NativeWebView& view);

}  // namespace framework::detail
