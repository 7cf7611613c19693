#pragma once
#include <nlohmann/json.hpp>

#include "framework/app.hpp"
#include "framework/error.hpp"
#include "framework/window.hpp"
#include "page_api_allowlist.hpp"

namespace framework::detail {

// One of the window queries (positions and sizes in physical pixels), answered as the
// page sees it. Event-loop thread only.
Result<nlohmann::json> query_window(const AppInstance& app, const WindowRef& window, PageApiFeature query);

}  // namespace framework::detail
