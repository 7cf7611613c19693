/*
 * Tests match_command_name, which maps exactly three names to PageCommand by exact byte
 * comparison, and command_not_found_text, which embeds the sent name unchanged in its rejection
 * text.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "api/command_name.hpp"

namespace {

using quorvale::api::command_not_found_text;
using quorvale::api::match_command_name;
using quorvale::api::PageCommand;

TEST(CommandName, MatchesExactlyTheThreeNames) {
    struct Case {
        std::string name;
        std::optional<PageCommand> command;
    };
    // Differences in case, spaces, a byte too few or too many, a trailing NUL, hyphens, the empty
    // name and an "__api:" name all miss. The cases of matching length with wrong bytes show that
    // length alone does not decide.
    const Case cases[] = {
        {"get_system_text", PageCommand::get_system_text},
        {"get_user_name", PageCommand::get_user_name},
        {"get_win_url", PageCommand::get_win_url},
        {"Get_win_url", std::nullopt},
        {"get_win_URL", std::nullopt},
        {"GET_USER_NAME", std::nullopt},
        {"get_win_url ", std::nullopt},
        {" get_win_url", std::nullopt},
        {"get_win_ur", std::nullopt},
        {"get_win_urls", std::nullopt},
        {"get_system_tex", std::nullopt},
        {"get_system_text2", std::nullopt},
        {"get_user_nam", std::nullopt},
        {"get_user_namE", std::nullopt},
        // Right length, wrong bytes: each length's one candidate must really be compared.
        {"get_win_uri", std::nullopt},
        {"get_user_nome", std::nullopt},
        {"get_system_txt_", std::nullopt},
        {std::string("get_win_url\0", 12), std::nullopt},
        {"get-win-url", std::nullopt},
        {"", std::nullopt},
        {"__api:app.version", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("name \"" + c.name + "\"");
        EXPECT_EQ(match_command_name(c.name), c.command);
    }
}

TEST(CommandName, RejectionHoldsTheNameExactlyAsSent) {
    struct Case {
        std::string name;
        std::string text;
    };
    // The length-taking string constructors keep the embedded NUL, so the check shows it survives
    // into the text; a trailing space likewise doubles the space before "not found".
    const Case cases[] = {
        {"get_win_urls", "command get_win_urls not found"},
        {"get_win_url ", "command get_win_url  not found"},
        {"", "command  not found"},
        {"Ünïcode \"quoted\"", "command Ünïcode \"quoted\" not found"},
        {std::string("a\0b", 3), std::string("command a\0b not found", 21)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("name \"" + c.name + "\"");
        EXPECT_EQ(command_not_found_text(c.name), c.text);
    }
}

}  // namespace
