#pragma once
// Ending the process: from exit_app, or once the last window has gone.
namespace framework::detail {

struct App;

// Takes every tray icon of the application off the bus, one after the other (loop thread).
void remove_tray_icons(App& app);
// Flushes the standard streams and ends the process without waiting for any worker.
[[noreturn]] void end_process(int code);
// Stops taking requests and ends the event loop once it runs; run_app then ends the process.
void end_after_last_window();

}  // namespace framework::detail
