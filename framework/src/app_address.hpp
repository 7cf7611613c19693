#pragma once
// Addresses of the app origin: pages addressed as app://localhost/<path>.
#include <optional>
#include <string>
#include <string_view>

namespace framework::detail {

inline constexpr std::string_view app_scheme = "app";
inline constexpr std::string_view app_origin = "app://localhost";

// The address of a page of the app origin.
std::string app_page_address(std::string_view page);
// What follows the app origin in `address` (path, query, fragment), or none when the
// address is not of the app origin.
std::optional<std::string_view> app_origin_remainder(std::string_view address);

}  // namespace framework::detail
