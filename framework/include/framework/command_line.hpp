#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/context.hpp"
#include "framework/error.hpp"

namespace framework {

class AppInstance;

struct ArgMatch {
    nlohmann::json value;  // a string for arguments with a value, a boolean for flags
    std::uint64_t occurrences = 0;
};

// Argument name -> (value, occurrence count). A help or version request gives the match
// "help" or "version" with the text as its value; nothing is printed.
using CommandLineMatches = std::map<std::string, ArgMatch>;

// Matches `arguments` (without the program name) against the definitions.
Result<CommandLineMatches> match_command_line(const std::vector<std::string>& arguments,
                                              const std::vector<CommandLineArgument>& definitions,
                                              const ProductInfo& product);

// The process's own command line against the application's definitions.
Result<CommandLineMatches> read_command_line(const AppInstance& app);

}  // namespace framework

namespace framework {
// The process's arguments without the program name (/proc/self/cmdline here).
std::vector<std::string> process_arguments();
}  // namespace framework
