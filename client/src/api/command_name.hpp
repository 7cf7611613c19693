#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace quorvale::api {

enum class PageCommand { get_system_text, get_user_name, get_win_url };

// Exact byte match: no trimming, no case folding, no prefixes.
std::optional<PageCommand> match_command_name(std::string_view name);

// The rejection of a name that matches no command.
std::string command_not_found_text(std::string_view name);

}  // namespace quorvale::api
