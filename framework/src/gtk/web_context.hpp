#pragma once
// The one web context that every web view of the application shares.
#include <webkit2/webkit2.h>

#include "framework/error.hpp"

namespace framework::detail {

struct App;

// The context with its persistent data folders and the app scheme; it lives as long as
// the process.
Result<WebKitWebContext*> create_web_context(App& app);

}  // namespace framework::detail
