#pragma once
#include "framework/app.hpp"
#include "framework/tray.hpp"

namespace quorvale {

// The program's entry: prepares the tray, the managed configuration, the handlers and
// the compiled-in definition, then hands the main thread to the framework.
void client_main();

// The tray's only entry, "quit", ends the program at once.
void on_tray_event(const framework::AppInstance& app, const framework::TrayAction& action);

}  // namespace quorvale
