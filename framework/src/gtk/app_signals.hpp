#pragma once
// The signals by which a session or a user asks the program to stop.
namespace framework::detail {

struct App;

// From now on SIGTERM, SIGINT and SIGHUP end the program as the tray's Quit would: once the
// event loop runs, the tray icons are removed with their image files and the process ends
// with exit code 0. A signal that comes before the loop runs waits for it.
void end_on_stop_signals(App& app);

}  // namespace framework::detail
