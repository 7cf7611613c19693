#include "shell_open.hpp"

#include <string>

namespace framework::detail {

Result<> check_shell_open_address(const Pattern& pattern, std::string_view address) {
    if (pattern.search(address)) return {};
    return fail("shell.open: argument at position 0 does not match the shell-open pattern `" +
                pattern.text() + "`");
}

}  // namespace framework::detail
