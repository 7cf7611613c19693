/*
 * Matches the process's arguments against the application's command-line description and package
 * details, returning the matches or a failure.
 */
#include "backend.hpp"
#include "framework/command_line.hpp"

namespace framework {

Result<CommandLineMatches> read_command_line(const AppInstance& app) {
    const AppContext& context = detail::app_context_of(app);
    return match_command_line(process_arguments(), context.command_line, context.package);
}

}  // namespace framework
