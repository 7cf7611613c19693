#pragma once
#include "framework/context.hpp"

namespace quorvale {

// The compiled-in application definition: who the program is, its windows, command line,
// tray image, security rules, page-API allowlist and page assets.
framework::AppContext make_app_context();

}  // namespace quorvale
