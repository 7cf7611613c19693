#pragma once
#include "framework/app.hpp"

namespace quorvale {

// The body of the start-up task, run once per program on a worker of the task run time:
// waits for the companion server's readiness message, and when the wait ends without it,
// shows "main" and then closes "splash" itself (never maximizing "main"). `maximized` is
// the configuration's value at the moment the task was started.
void start_up_task(framework::AppInstance app, bool maximized);

}  // namespace quorvale
