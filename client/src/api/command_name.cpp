#include "command_name.hpp"

namespace quorvale::api {

std::optional<PageCommand> match_command_name(std::string_view name) {
    // The three names differ in length, so the length picks the one candidate.
    switch (name.size()) {
        case 15:
            if (name == "get_system_text") return PageCommand::get_system_text;
            break;
        case 13:
            if (name == "get_user_name") return PageCommand::get_user_name;
            break;
        case 11:
            if (name == "get_win_url") return PageCommand::get_win_url;
            break;
        default:
            break;
    }
    return std::nullopt;
}

std::string command_not_found_text(std::string_view name) {
    std::string text = "command ";
    text.append(name);
    text.append(" not found");
    return text;
}

}  // namespace quorvale::api
