#pragma once
// What a fatal report does before it ends the process: the platform backend removes what
// the process would otherwise leave behind (the tray image file).
namespace framework::detail {

// Runs on the thread that failed, just before the exit or the abort; it must neither wait
// for the event loop nor call the toolkit. A later call replaces the earlier one.
void set_fatal_cleanup(void (*cleanup)() noexcept);

}  // namespace framework::detail
