/*
 * Pins down the text helpers behind the start address: reading a JSON value's text, adding the
 * http prefix, unwrapping a quoted and percent-encoded form, and building the navigation script.
 * Each test is a table of inputs with the exact output expected.
 */
#include "main/start_address.hpp"

#include <gtest/gtest.h>

namespace {

using quorvale::navigation_script;
using quorvale::text_of_json_value;
using quorvale::unwrap_quoted_address;
using quorvale::with_http_prefix;

// The result is the value's JSON form with its first and last characters dropped. Strings
// therefore keep their escapes as written, and true loses its t and e to give ru.
TEST(TextOfJsonValue, KeepsTheStringsEscapes) {
    struct Case {
        nlohmann::json value;
        std::string text;
    };
    const Case cases[] = {
        {"http://localhost:8080/", "http://localhost:8080/"},
        {"", ""},
        {"say \"hi\"", R"(say \"hi\")"},
        {"C:\\path", R"(C:\\path)"},
        {"\"quoted\"", R"(\"quoted\")"},
        {"line\nend\ttab", R"(line\nend\ttab)"},
        {std::string("bell\x07", 5), R"(bell\u0007)"},
        {"é ü ✓", "é ü ✓"},
        {true, "ru"},  // not a string: the outer characters go all the same
    };
    for (const auto& c : cases) EXPECT_EQ(text_of_json_value(c.value), c.text) << c.value.dump();
}

TEST(StartAddress, HttpPrefixRule) {
    struct Case {
        std::string address;
        std::string expected;
    };
    const Case cases[] = {
        {"localhost:8080", "http://localhost:8080"},
        {"https://example.test/", "https://example.test/"},
        {"HTTP://LOCALHOST/", "http://HTTP://LOCALHOST/"},
        {"htt", "http://htt"},
        {"", "http://"},
        {"http", "http"},
        {"httpfoo", "httpfoo"},
        {"http://a%20b/", "http://a%20b/"},
    };
    for (const auto& c : cases) EXPECT_EQ(with_http_prefix(c.address), c.expected) << c.address;
}

TEST(StartAddress, QuotedFormIsUnwrappedAndDecoded) {
    struct Case {
        std::string address;
        std::string expected;
    };
    // The form starts and ends with a backslash and a quote, and what lies between is
    // percent-decoded: %20 gives a space, and %C3%A9 gives the two UTF-8 bytes of é.
    const Case cases[] = {
        {R"(\"http://localhost:4875/a%20b\")", "http://localhost:4875/a b"},
        {R"(\"localhost%3A8080\")", "localhost:8080"},
        {R"(\"%C3%A9\")", "é"},
        {R"(\"\")", ""},
        // A lone backslash or a short text leaves nothing to decode.
        {R"(\)", ""},
        {R"(\"x)", ""},
    };
    for (const auto& c : cases) {
        auto result = unwrap_quoted_address(c.address);
        ASSERT_TRUE(result) << c.address;
        EXPECT_EQ(*result, c.expected) << c.address;
    }
}

TEST(StartAddress, QuotedFormWithInvalidUtf8IsAnError) {
    // Decoding must produce valid UTF-8. A lone %FF byte makes the result an error, and so does
    // %C3 followed by %28, which is no continuation byte.
    EXPECT_FALSE(unwrap_quoted_address(R"(\"%FF\")"));
    EXPECT_FALSE(unwrap_quoted_address(R"(\"ab%C3%28\")"));
}

TEST(NavigationScript, EscapesWhatWouldEndTheLiteralOrTheLine) {
    struct Case {
        std::string address;
        std::string script;
    };
    // The address goes inside single quotes. Single quotes and backslashes are escaped, and so are
    // CR, LF, U+2028 and U+2029, which would end a script line; double quotes and other non-ASCII
    // text stay literal.
    const Case cases[] = {
        {"http://localhost:8080/", "window.location.replace('http://localhost:8080/')"},
        {"http://x/?q='1'", R"(window.location.replace('http://x/?q=\'1\''))"},
        {R"(http://x/a\b)", R"(window.location.replace('http://x/a\\b'))"},
        {"http://x/\r\n", R"(window.location.replace('http://x/\r\n'))"},
        {"http://x/\u2028\u2029", R"(window.location.replace('http://x/\u2028\u2029'))"},
        {"http://x/\"", R"(window.location.replace('http://x/"'))"},
        {"http://x/é", "window.location.replace('http://x/é')"},
    };
    for (const auto& c : cases) {
        const std::string script = navigation_script(c.address);
        EXPECT_EQ(script, c.script);
        EXPECT_EQ(script.find('\n'), std::string::npos);
    }
}

}  // namespace
