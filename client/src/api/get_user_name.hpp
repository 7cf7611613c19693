#pragma once
#include <optional>
#include <string>

#include "framework/bridge.hpp"

namespace quorvale::api {

// The login name of the account the program runs as (on POSIX systems the effective
// user), or "unknown" when it cannot be read.
std::string os_user_name();

// The name as answered: unchanged when it is well-formed UTF-8 text, the empty name
// included; "unknown" when it could not be read or is not UTF-8.
std::string user_name_or_unknown(std::optional<std::string> name);

// The command's task body: reads the name and answers the page with it.
void get_user_name(framework::CommandReply reply);

}  // namespace quorvale::api
