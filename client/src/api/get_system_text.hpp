#pragma once
#include <string>

#include "api/config.hpp"
#include "framework/state_store.hpp"

namespace quorvale::api {

// The configured title, which the splash page shows after "Quorvale/"; empty when none.
std::string get_system_text(framework::Mutex<Config>& state);

}  // namespace quorvale::api
