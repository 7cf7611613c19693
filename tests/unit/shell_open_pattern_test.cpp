/*
 * Checks the shell-open address pattern that the program's app context builds: first its exact
 * text, then which addresses check_shell_open_address lets through. expect_cases runs a list of
 * address and outcome pairs. For each refusal it also requires the error text to name position 0
 * and to quote the pattern.
 */
#include <gtest/gtest.h>

#include <string>

#include "main/app_definition.hpp"
#include "shell_open.hpp"

namespace {

struct Case {
    const char* address;
    bool opens;
};

// The pattern as the client compiles it into its definition.
const framework::Pattern& client_pattern() {
    // Built once on first use and kept for the whole run, so every test reads the same pattern.
    static const framework::AppContext context = quorvale::make_app_context();
    return context.shell_open_pattern;
}

void expect_cases(std::initializer_list<Case> cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        auto result = framework::detail::check_shell_open_address(client_pattern(), c.address);
        EXPECT_EQ(result.has_value(), c.opens);
        if (!result) {
            const std::string& text = result.error().description;
            EXPECT_NE(text.find("position 0"), std::string::npos) << text;
            EXPECT_NE(text.find(client_pattern().text()), std::string::npos) << text;
        }
    }
}

TEST(ShellOpenPattern, IsTheFortyTwoCharacterText) {
    EXPECT_EQ(client_pattern().text(), R"(^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+)");
    EXPECT_EQ(client_pattern().text().size(), 42u);
}

TEST(ShellOpenPattern, WebAddressesNeedAWordCharacterAndOneMoreCharacter) {
    expect_cases({
        {"https://ab", true},
        {"https://a", false},
        {"http://ab", true},
        {"https://example.com/path?q=1", true},
        {"http://localhost:4875/", true},
        {"http://_x", true},
        {"https://-example.com", false},
        {"https://", false},
        {"https:/example.com", false},
        {"https://a\nb", false},
        {"https://ab\ncd", true},
    });
}

TEST(ShellOpenPattern, MailAndTelephoneAddresses) {
    // The same rule holds for the other two schemes; tel:+49… fails because + is no word
    // character.
    expect_cases({
        {"mailto:a", false},
        {"mailto:ab", true},
        {"mailto:someone@example.com", true},
        {"tel:+4930123456", false},
        {"tel:030123456", true},
        {"tel:1", false},
    });
}

TEST(ShellOpenPattern, OtherSchemesCapitalsAndLeadingTextAreRefused) {
    expect_cases({
        {"ftp://example.com", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"HTTPS://example.com", false},
        {"Mailto:ab", false},
        {"TEL:0301234", false},
        {" https://example.com", false},
        {"xhttps://example.com", false},
        {"", false},
    });
}

TEST(ShellOpenPattern, WordCharactersAreUnicodeAware) {
    expect_cases({
        {"https://ñandú.example", true},
        {"https://éa", true},
        {"mailto:ÿø", true},
        {"https://日本", true},
        {"https://\xe2\x80\x94x", false},  // an em dash is no word character
        {"https://a\xff", false},          // not UTF-8
    });
}

}  // namespace

namespace {

TEST(ShellOpenPattern, AnAddressWithANulInsideIsRefused) {
    using namespace std::string_literals;
    // The s suffix keeps the NUL inside the string, where a plain literal would end at it.
    const std::string address = "https://ab\0.example"s;
    auto result = framework::detail::check_shell_open_address(client_pattern(), address);
    ASSERT_FALSE(result);
    EXPECT_NE(result.error().description.find("position 0"), std::string::npos);
    // Without the NUL the same address opens.
    EXPECT_TRUE(framework::detail::check_shell_open_address(client_pattern(), "https://ab.example"));
}

}  // namespace
