#pragma once
#include <nlohmann/json.hpp>

#include "framework/app.hpp"
#include "framework/error.hpp"
#include "framework/window.hpp"

namespace framework::detail {

// Page events: a page registers one of its callbacks for an event name; an emit from any
// page reaches the registered callbacks of every window's page.
Result<nlohmann::json> listen_to_event(const WindowRef& requester, const nlohmann::json& args);
Result<nlohmann::json> end_event_listener(const WindowRef& requester, const nlohmann::json& args);
Result<nlohmann::json> emit_event(const AppInstance& app, const WindowRef& requester,
                                  const nlohmann::json& args);

}  // namespace framework::detail
