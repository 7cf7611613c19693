#pragma once
#include <cstdint>
#include <string_view>

#include <nlohmann/json.hpp>

#include "framework/app.hpp"
#include "framework/bridge.hpp"
#include "framework/window.hpp"

namespace framework::detail {

// What the page API's framework-version query answers.
inline constexpr std::string_view framework_version_text = "1.0.0";

// Carries out one page-API request ("module.feature", with or without the "__api:" prefix
// of the bridge) of the document at `page_url` in `requester` (its generation `document`),
// if its origin and the allowlist allow it, and answers it through `reply`. Event-loop
// thread only; never throws.
void handle_page_api(const AppInstance& app, const WindowRef& requester, std::uint64_t document,
                     std::string_view page_url, std::string_view module_and_feature,
                     const nlohmann::json& args, CommandReply reply);

}  // namespace framework::detail
