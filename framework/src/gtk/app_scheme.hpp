#pragma once
// The "app" URI scheme: pages addressed as app://localhost/<path>, answered from the
// embedded asset table.
#include <webkit2/webkit2.h>

#include "../app_address.hpp"

namespace framework::detail {

struct App;

void register_app_scheme(WebKitWebContext* context, App& app);

}  // namespace framework::detail
