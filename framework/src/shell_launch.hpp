#pragma once
#include <optional>
#include <string>

#include "framework/error.hpp"

namespace framework::detail {

// Hands the address to the desktop's default handler for its scheme, or to one of the
// opener and browser programs a page may name, without a shell in between and without
// waiting for the handler. Fails with the system's error when the hand-over fails.
Result<> launch_address(const std::string& address, const std::optional<std::string>& program);

}  // namespace framework::detail
