/*
 * Opens an address either through the platform's default handler or with a program named by the
 * caller, which must match one entry of a fixed list exactly. A matched entry becomes an argument
 * list of its name, its optional subcommand and the address; an unmatched name fails with a
 * message listing every allowed name.
 */
#include "shell_launch.hpp"

#include <array>
#include <string_view>
#include <vector>

#include "backend.hpp"

namespace framework::detail {
namespace {

struct Opener {
    std::string_view name;
    std::string_view subcommand;  // put before the address, when the program needs one
};

constexpr std::array openers{
    Opener{"xdg-open", {}},      Opener{"gio", "open"},       Opener{"sensible-browser", {}},
    Opener{"x-www-browser", {}}, Opener{"firefox", {}},       Opener{"firefox-esr", {}},
    Opener{"chromium", {}},      Opener{"google-chrome", {}},
};

// For an entry with a subcommand the list is, for example, {"gio", "open", address}.
std::vector<std::string> opener_arguments(const Opener& opener, const std::string& address) {
    std::vector<std::string> arguments{std::string(opener.name)};
    if (!opener.subcommand.empty()) arguments.emplace_back(opener.subcommand);
    arguments.push_back(address);
    return arguments;
}

}  // namespace

Result<> launch_address(const std::string& address, const std::optional<std::string>& program) {
    if (!program) return open_with_default_handler(address);
    for (const auto& opener : openers) {
        if (opener.name == *program) return start_program(opener_arguments(opener, address));
    }
    std::string known;
    for (const auto& opener : openers) known += (known.empty() ? "" : ", ") + std::string(opener.name);
    return fail("shell.open: `" + *program + "` is not one of the programs a page may open addresses with (" +
                known + ")");
}

}  // namespace framework::detail
