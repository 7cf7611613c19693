// Handing addresses to the desktop (see backend.hpp): GIO's default handler, or a program
// started with its own argument vector.
#include <gio/gio.h>

#include "../backend.hpp"
#include "gobject_ptr.hpp"

namespace framework::detail {

Result<> open_with_default_handler(const std::string& address) {
    GErrorPtr error;
    if (!g_app_info_launch_default_for_uri(address.c_str(), nullptr, out(error))) {
        return fail(error ? error->message : "no handler for " + address);
    }
    return {};
}

Result<> start_program(const std::vector<std::string>& arguments) {
    if (arguments.empty()) return fail("no program to start");
    std::vector<std::string> copies = arguments;
    std::vector<gchar*> argv;
    for (std::string& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);
    GErrorPtr error;
    // The argument vector goes to the program as it is: no shell parses the address.
    if (!g_spawn_async(nullptr, argv.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr,
                       out(error))) {
        return fail(error ? error->message : "could not start " + arguments.front());
    }
    return {};
}

}  // namespace framework::detail
