#pragma once
#include "framework/bridge.hpp"

namespace quorvale::api {

// The application's command handler: answers get_system_text and get_win_url at once,
// hands get_user_name to a task, rejects every other name. Event-loop thread.
void dispatch_command(framework::CommandRequest request);

}  // namespace quorvale::api
