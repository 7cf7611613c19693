#include "shell_launch.hpp"

#include <gio/gio.h>

#include <array>
#include <string_view>
#include <vector>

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

Result<> launch_default(const std::string& address) {
    g_autoptr(GError) error = nullptr;
    if (!g_app_info_launch_default_for_uri(address.c_str(), nullptr, &error)) {
        return fail(error != nullptr ? error->message : "no handler for " + address);
    }
    return {};
}

Result<> launch_with(const Opener& opener, const std::string& address) {
    std::string name(opener.name);
    std::string subcommand(opener.subcommand);
    std::vector<gchar*> argv{name.data()};
    if (!subcommand.empty()) argv.push_back(subcommand.data());
    std::string address_copy = address;
    argv.push_back(address_copy.data());
    argv.push_back(nullptr);
    g_autoptr(GError) error = nullptr;
    // The argument vector goes to the program as it is: no shell parses the address.
    if (!g_spawn_async(nullptr, argv.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr,
                       &error)) {
        return fail(error != nullptr ? error->message : "could not start " + name);
    }
    return {};
}

}  // namespace

Result<> launch_address(const std::string& address, const std::optional<std::string>& program) {
    if (!program) return launch_default(address);
    for (const auto& opener : openers) {
        if (opener.name == *program) return launch_with(opener, address);
    }
    std::string known;
    for (const auto& opener : openers) known += (known.empty() ? "" : ", ") + std::string(opener.name);
    return fail("shell.open: `" + *program + "` is not one of the programs a page may open addresses with (" +
                known + ")");
}

}  // namespace framework::detail
