#pragma once
#include "framework/app.hpp"
#include "framework/error.hpp"

namespace quorvale {

// The setup hook: applies the command line and the configuration file, sizes, zooms and
// places the hidden main window, sets title and tooltip, starts the start-up task,
// navigates "main" and starts the zoom follower. Returns an error only when setting the
// title or the tooltip fails; every other failure is fatal.
framework::Result<> setup_app(framework::AppInstance& app);

}  // namespace quorvale
