#pragma once
#include <cstdint>

#include <nlohmann/json.hpp>

#include "framework/app.hpp"
#include "framework/error.hpp"
#include "framework/window.hpp"

namespace framework::detail {

// Page events: a document registers one of its callbacks for an event name; an emit from any
// page reaches the registered callbacks of the document every window shows. A listener ends
// when its window shows another document.
Result<nlohmann::json> listen_to_event(const WindowRef& requester, std::uint64_t document,
                                       const nlohmann::json& args);
Result<nlohmann::json> end_event_listener(const WindowRef& requester, const nlohmann::json& args);
Result<nlohmann::json> emit_event(const AppInstance& app, const WindowRef& requester,
                                  const nlohmann::json& args);

}  // namespace framework::detail
