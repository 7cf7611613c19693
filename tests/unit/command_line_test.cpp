/*
 * Tests match_command_line, which matches an argument list against CommandLineArgument definitions
 * and returns, per name, an occurrence count and value. It also adds help and version entries
 * built from the ProductInfo it is given, and fails the whole line on anything unknown or
 * ill-formed. parse_semantic_version is checked for what it accepts, rejects and writes back.
 */
#include "framework/command_line.hpp"

#include <gtest/gtest.h>

namespace {

using framework::match_command_line;

// The third field says whether the argument takes a value: server and title do, max is a bare
// flag.
const std::vector<framework::CommandLineArgument> definitions = {
    {"server", 's', true},
    {"title", 't', true},
    {"max", 'm', false},
};

framework::ProductInfo product() {
    return framework::ProductInfo{"Quorvale client", *framework::parse_semantic_version("1.0.1"),
                                  "Mira Castellan", "Quorvale desktop client"};
}

TEST(CommandLine, MatchesValuesAndFlags) {
    struct Case {
        std::vector<std::string> arguments;
        std::string server;  // "-" when not given
        std::string title;
        bool max;
    };
    // Only the first '=' splits name from value, so "--title==" gives "=". "--title=" gives an
    // empty value that still counts as given, and a later argument does not reset an earlier one's
    // value.
    const Case cases[] = {
        {{}, "-", "-", false},
        {{"--server", "http://localhost:1/", "--title", "T", "--max"}, "http://localhost:1/", "T", true},
        {{"-s", "a", "-t", "b", "-m"}, "a", "b", true},
        {{"--server=x"}, "x", "-", false},
        {{"--server", ""}, "", "-", false},
        {{"-m"}, "-", "-", true},
        {{"--title", "with \"quotes\""}, "-", "with \"quotes\"", false},
        {{"--title="}, "-", "", false},
        {{"--server="}, "", "-", false},
        {{"--server", "X", "--title="}, "X", "", false},
        {{"--title=", "--server", "X"}, "X", "", false},
        {{"--title==", "--max"}, "-", "=", true},
    };
    for (const auto& c : cases) {
        auto matches = match_command_line(c.arguments, definitions, product());
        ASSERT_TRUE(matches);
        const auto& server = matches->at("server");
        const auto& title = matches->at("title");
        const auto& max = matches->at("max");
        // "-" marks "not given", checked through a zero occurrence count rather than an empty
        // value, which is a real value here.
        if (c.server == "-") {
            EXPECT_EQ(server.occurrences, 0u);
        } else {
            EXPECT_EQ(server.occurrences, 1u);
            EXPECT_EQ(server.value, c.server);
        }
        if (c.title == "-") {
            EXPECT_EQ(title.occurrences, 0u);
        } else {
            EXPECT_EQ(title.value, c.title);
        }
        EXPECT_EQ(max.occurrences > 0, c.max);
        // A matched flag's value is the boolean true.
        if (c.max) EXPECT_EQ(max.value, true);
    }
}

TEST(CommandLine, UnknownArgumentsAreAnError) {
    // An unknown long name, a stray positional word, and a value-taking argument with no value
    // left each fail the match.
    EXPECT_FALSE(match_command_line({"--nope"}, definitions, product()));
    EXPECT_FALSE(match_command_line({"stray"}, definitions, product()));
    EXPECT_FALSE(match_command_line({"--server"}, definitions, product()));
}

// A flag takes no value: whatever value is written, the whole command line is refused,
// so that nothing of it is applied.
TEST(CommandLine, AFlagWithAValueRefusesTheCommandLine) {
    const std::vector<std::vector<std::string>> refused = {
        {"--max=false"}, {"--max=true"}, {"--max="}, {"--max=1"}, {"--server", "X", "--max=false"},
    };
    for (const auto& arguments : refused) {
        SCOPED_TRACE(arguments.back());
        EXPECT_FALSE(match_command_line(arguments, definitions, product()));
    }
}

TEST(CommandLine, HelpAndVersionCarryTheProduct) {
    // Both help spellings must produce text naming the product, its version, author and
    // description, and every defined long name.
    for (const std::string flag : {"--help", "-h"}) {
        auto matches = match_command_line({flag}, definitions, product());
        ASSERT_TRUE(matches);
        const std::string help = matches->at("help").value.get<std::string>();
        for (const char* part : {"Quorvale client", "1.0.1", "Mira Castellan", "Quorvale desktop client",
                                 "--server", "--title", "--max"}) {
            EXPECT_NE(help.find(part), std::string::npos) << part << " missing from:\n" << help;
        }
    }
    auto matches = match_command_line({"--version"}, definitions, product());
    ASSERT_TRUE(matches);
    // The version entry is the product name and version text joined by one space.
    EXPECT_EQ(matches->at("version").value, "Quorvale client 1.0.1");
}

TEST(SemanticVersion, ParsesAndRejects) {
    auto version = framework::parse_semantic_version("1.0.1");
    ASSERT_TRUE(version);
    EXPECT_EQ(version->major, 1u);
    EXPECT_EQ(version->minor, 0u);
    EXPECT_EQ(version->patch, 1u);
    EXPECT_EQ(version->text(), "1.0.1");
    EXPECT_EQ(framework::parse_semantic_version("2.3.4-rc.1+b5")->text(), "2.3.4-rc.1+b5");
    for (const char* bad : {"", "1", "1.0", "1.0.x", "01.0.0", "1.0.0-", "1..0", "1.0.0.0"}) {
        EXPECT_FALSE(framework::parse_semantic_version(bad)) << bad;
    }
}

}  // namespace
