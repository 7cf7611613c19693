#pragma once
#include <string>

#include <nlohmann/json.hpp>

#include "framework/app.hpp"
#include "framework/error.hpp"
#include "framework/window.hpp"
#include "page_api_allowlist.hpp"

namespace framework::detail {

// One of the window queries (positions and sizes in physical pixels), answered as the
// page sees it. Event-loop thread only.
Result<nlohmann::json> query_window(const AppInstance& app, const WindowRef& window, PageApiFeature query);

// Opens the web inspector of the window's web view, or closes it when it is open.
Result<> toggle_web_inspector(const WindowRef& window);

}  // namespace framework::detail
