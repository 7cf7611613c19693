#pragma once
#include <string_view>

#include "framework/error.hpp"
#include "framework/pattern.hpp"

namespace framework::detail {

// May a page hand `address` (the open request's first argument) to the desktop's default
// handler? The refusal text names the argument and the pattern.
Result<> check_shell_open_address(const Pattern& pattern, std::string_view address);

}  // namespace framework::detail
