#pragma once
#include <string>

#include "api/config.hpp"
#include "framework/app.hpp"
#include "framework/state_store.hpp"

namespace quorvale::api {

// The main window's start address; while the managed one is empty, the `url` of
// "bin/config.json", read anew on every call. Any failure on the way is fatal.
std::string get_win_url(framework::AppInstance app, framework::Mutex<Config>& state);

}  // namespace quorvale::api
