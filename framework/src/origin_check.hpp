#pragma once
#include <string_view>

#include "framework/context.hpp"
#include "framework/error.hpp"

namespace framework::detail {

// Base address of the pages served from the embedded assets.
inline constexpr std::string_view app_origin_base = "app://localhost";

bool is_app_origin(std::string_view page_url);

// The remote-access rule that lets the page of `window_label` at `page_url` send
// requests: null for pages of the app origin, which always may; the refusal text when
// no rule covers the page.
Result<const RemoteOriginAccess*> match_remote_origin(const SecuritySettings& security,
                                                      std::string_view window_label,
                                                      std::string_view page_url);

// May the page send the application's own commands?
Result<> check_remote_origin(const SecuritySettings& security, std::string_view window_label,
                             std::string_view page_url);

// May the page use the page API? Remote pages also need a rule that allows it.
Result<> check_page_api_origin(const SecuritySettings& security, std::string_view window_label,
                               std::string_view page_url);

}  // namespace framework::detail
