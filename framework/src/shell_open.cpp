#include "shell_open.hpp"

#include <string>

namespace framework::detail {

Result<> check_shell_open_address(const Pattern& pattern, std::string_view address) {
    // The handler gets a C string: with a NUL inside, it would open a shorter address than
    // the one the pattern passed.
    if (pattern.search(address) && address.find('\0') == std::string_view::npos) return {};
    return fail("shell.open: argument at position 0 does not match the shell-open pattern `" +
                pattern.text() + "`");
}

}  // namespace framework::detail
