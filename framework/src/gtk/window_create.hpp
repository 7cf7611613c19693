#pragma once
// Creating one window of the definition with its web view.
#include <memory>

#include "framework/context.hpp"
#include "framework/error.hpp"
#include "window_entry.hpp"

namespace framework::detail {

struct App;

// Creates the window, applies every setting that acts here, loads its page and enters it
// in the window table.
Result<std::shared_ptr<WindowEntry>> create_window(App& app, const WindowSettings& settings);

}  // namespace framework::detail
