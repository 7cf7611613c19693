#include <gtest/gtest.h>

#include "case_name.hpp"

#include <optional>
#include <string>
#include <variant>

#include "api/config_reader.hpp"

namespace quorvale::api {

void PrintTo(const Config& config, std::ostream* out) {
    *out << "Config{" << testing::PrintToString(config.url) << ", " << testing::PrintToString(config.title)
         << ", " << config.maximized << "}";
}

namespace {

using namespace std::string_literals;

// The expected outcome of one text: a record, or a message at a line and a column.
struct ReadCase {
    std::string text;
    std::variant<Config, JsonError> outcome;
};

ReadCase accepts(std::string text, Config record) {
    return {std::move(text), std::move(record)};
}
ReadCase rejects(std::string text, std::string message, std::size_t line, std::size_t column) {
    return {std::move(text), JsonError{std::move(message), line, column}};
}

void PrintTo(const ReadCase& c, std::ostream* out) {
    *out << testing::PrintToString(c.text);
}

void expect_outcome(const ReadCase& c) {
    const auto result = config_from_json_text(c.text);
    if (const auto* record = std::get_if<Config>(&c.outcome)) {
        ASSERT_TRUE(result.has_value()) << result.error();
        EXPECT_EQ(*result, *record);
    } else {
        ASSERT_FALSE(result.has_value()) << testing::PrintToString(*result);
        EXPECT_EQ(result.error(), std::get<JsonError>(c.outcome));
    }
}

class Records : public testing::TestWithParam<ReadCase> {};
TEST_P(Records, ReadAsExpected) {
    expect_outcome(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    ObjectForm, Records,
    testing::Values(
        accepts(R"({"url":"http://localhost:8080","title":"Quorvale","maximized":true})",
                {"http://localhost:8080", "Quorvale", true}),
        accepts(R"({"maximized":false,"url":"u"})", {"u", "", false}),
        accepts(R"({"title":"T","maximized":true,"url":"u"})", {"u", "T", true}),
        accepts(R"({"url":"","maximized":false})", {"", "", false}),
        accepts(" \t\r\n{ \"url\" : \"u\" ,\r\n \"maximized\"\t:\ttrue } \r\n\t \n", {"u", "", true}),
        // Other keys are skipped whatever they hold, also when one comes twice.
        accepts(
            R"({"x":1,"url":"u","x":[1,-2.5e+3,{"a":null,"b":[true,false,"\"]"]}],"maximized":true,"y":{}})",
            {"u", "", true}),
        accepts(R"({"":0,"x":[[]],"x":{"y":[{}]},"url":"a","maximized":false})", {"a", "", false}),
        // Strings inside skipped values are not checked for surrogate pairs.
        accepts(R"({"x":"\uDC00\uD800","url":"a","maximized":true})", {"a", "", true}),
        // A key written with an escape that decodes to url is url.
        accepts(R"({"\u0075rl":"u","maximized":true})", {"u", "", true}),
        accepts(R"({"url":"a\"b\\c\/d\b\f\n\r\t\u00e9\u20AC\ud83d\ude00\u0000","maximized":true})",
                {"a\"b\\c/d\b\f\n\r\t\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\0"s, "", true}),
        accepts("{\"url\":\"\xC3\xA9t\xC3\xA9\",\"title\":\"\xE2\x82\xAC\",\"maximized\":false}",
                {"\xC3\xA9t\xC3\xA9", "\xE2\x82\xAC", false})),
    test_names::NamedBy<&ReadCase::text>{});

INSTANTIATE_TEST_SUITE_P(ArrayForm, Records,
                         testing::Values(accepts(R"(["u","T",true])", {"u", "T", true}),
                                         accepts("[ \"u\" ,\n\"\" , false ]\r\n\t ", {"u", "", false})),
                         test_names::NamedBy<&ReadCase::text>{});

INSTANTIATE_TEST_SUITE_P(
    RecordErrors, Records,
    testing::Values(
        rejects("{}", "missing field `url`", 1, 2),
        rejects(R"({"url":"a"})", "missing field `maximized`", 1, 11),
        rejects(R"({"maximized":true})", "missing field `url`", 1, 18),
        rejects(R"({"title":"a"})", "missing field `url`", 1, 13),
        rejects(R"({"URL":"u","Url":"v","maximized":true})", "missing field `url`", 1, 38),
        rejects("{\r\n\"url\":\"a\"\r\n}", "missing field `maximized`", 3, 1),
        // A repeated field fails after its key, before its colon and value are looked at.
        rejects(R"({"url":"a","url":"a","maximized":true})", "duplicate field `url`", 1, 16),
        rejects(R"({"title":"a","title":"a"})", "duplicate field `title`", 1, 20),
        rejects(R"({"maximized":true,"maximized":@})", "duplicate field `maximized`", 1, 29),
        rejects(R"({"url":"a","url" })", "duplicate field `url`", 1, 18),
        rejects("[]", "invalid length 0, expected struct Config with 3 elements", 1, 2),
        rejects("[ ]", "invalid length 0, expected struct Config with 3 elements", 1, 3),
        rejects(R"(["a"])", "invalid length 2, expected struct Config with 3 elements", 1, 5),
        rejects(R"(["a","b"])", "invalid length 2, expected struct Config with 3 elements", 1, 9),
        rejects("null", "invalid type: null, expected struct Config", 1, 4),
        rejects("true", "invalid type: boolean `true`, expected struct Config", 1, 4),
        rejects(" false", "invalid type: boolean `false`, expected struct Config", 1, 6),
        rejects(R"("x\"y\\")", R"(invalid type: string "x\"y\\", expected struct Config)", 1, 8),
        rejects("12", "invalid type: integer `12`, expected struct Config", 1, 2),
        rejects(R"(["a",null,true])", "invalid type: null, expected a string", 1, 9),
        rejects(R"([true,"a",true])", "invalid type: boolean `true`, expected a string", 1, 5),
        rejects(R"([1])", "invalid type: integer `1`, expected a string", 1, 2),
        rejects(R"(["a","b",1])", "invalid type: integer `1`, expected a boolean", 1, 10),
        rejects(R"(["a","b","true"])", R"(invalid type: string "true", expected a boolean)", 1, 15),
        rejects(R"({"url":"a","title":null,"maximized":true})", "invalid type: null, expected a string", 1,
                23),
        rejects(R"({"url":"a","maximized":1})", "invalid type: integer `1`, expected a boolean", 1, 24),
        rejects(R"({"url":"a","maximized":"true"})", R"(invalid type: string "true", expected a boolean)", 1,
                29),
        rejects(R"({"url":"a","maximized":null})", "invalid type: null, expected a boolean", 1, 27),
        // An array or object is not entered: the position is the byte before its bracket.
        rejects(R"({"url":[1,2],"maximized":true})", "invalid type: sequence, expected a string", 1, 7),
        rejects(R"({"url": {},"maximized":true})", "invalid type: map, expected a string", 1, 8),
        rejects(R"(["a",{}])", "invalid type: map, expected a string", 1, 5),
        rejects(R"(["a","b",[]])", "invalid type: sequence, expected a boolean", 1, 9),
        rejects("[\"a\",\n[]]", "invalid type: sequence, expected a string", 2, 0)),
    test_names::NamedBy<&ReadCase::text>{});

// How a value of the wrong kind is described.
INSTANTIATE_TEST_SUITE_P(
    Descriptions, Records,
    testing::Values(
        rejects("-12", "invalid type: integer `-12`, expected struct Config", 1, 3),
        rejects("0", "invalid type: integer `0`, expected struct Config", 1, 1),
        rejects("18446744073709551615",
                "invalid type: integer `18446744073709551615`, expected struct Config", 1, 20),
        rejects("18446744073709551616",
                "invalid type: floating point `18446744073709552000.0`, expected struct Config", 1, 20),
        rejects("-9223372036854775808",
                "invalid type: integer `-9223372036854775808`, expected struct Config", 1, 20),
        rejects("-9223372036854775809",
                "invalid type: floating point `-9223372036854776000.0`, expected struct Config", 1, 20),
        rejects("-0", "invalid type: floating point `-0.0`, expected struct Config", 1, 2),
        rejects("1.5", "invalid type: floating point `1.5`, expected struct Config", 1, 3),
        rejects("2.0", "invalid type: floating point `2.0`, expected struct Config", 1, 3),
        rejects("1e3", "invalid type: floating point `1000.0`, expected struct Config", 1, 3),
        rejects("-1.5E-7", "invalid type: floating point `-0.00000015`, expected struct Config", 1, 7),
        rejects("0.1", "invalid type: floating point `0.1`, expected struct Config", 1, 3),
        rejects("1e300",
                "invalid type: floating point `1" + std::string(300, '0') + ".0`, expected struct Config", 1,
                5),
        rejects("1e-400", "invalid type: floating point `0.0`, expected struct Config", 1, 6),
        rejects("-1e-400", "invalid type: floating point `-0.0`, expected struct Config", 1, 7),
        rejects("0e99999999999999999999", "invalid type: floating point `0.0`, expected struct Config", 1,
                22),
        rejects(R"("a\u0001\n")", R"(invalid type: string "a\u{1}\n", expected struct Config)", 1, 11)),
    test_names::NamedBy<&ReadCase::text>{});

// Syntax errors of the JSON reader in the record itself.
INSTANTIATE_TEST_SUITE_P(
    SyntaxErrors, Records,
    testing::Values(
        rejects("", "EOF while parsing a value", 1, 0), rejects("\n", "EOF while parsing a value", 2, 0),
        rejects("  \t", "EOF while parsing a value", 1, 3), rejects("\xEF\xBB\xBF{}", "expected value", 1, 1),
        rejects("@", "expected value", 1, 1), rejects("{", "EOF while parsing an object", 1, 1),
        rejects("{\n", "EOF while parsing an object", 2, 0),
        rejects(R"({"url")", "EOF while parsing an object", 1, 6),
        rejects(R"({"url" "a"})", "expected `:`", 1, 8),
        rejects(R"({"url":)", "EOF while parsing a value", 1, 7),
        rejects(R"({"url":"a")", "EOF while parsing an object", 1, 10),
        rejects(R"({"url":"a",)", "EOF while parsing a value", 1, 11),
        rejects(R"({"url":"a" "maximized":true})", "expected `,` or `}`", 1, 12),
        rejects("{\n  \"url\": \"a\"\n  \"maximized\": true\n}", "expected `,` or `}`", 3, 3),
        rejects("{,}", "key must be a string", 1, 2),
        rejects(R"({/*c*/"url":"a"})", "key must be a string", 1, 2),
        rejects(R"({"url":"a",/*c*/})", "key must be a string", 1, 12),
        rejects(R"({"url":"a",1:2})", "key must be a string", 1, 12),
        rejects(R"({"url":"a","maximized":true,})", "trailing comma", 1, 29),
        rejects(R"({"url":"a","maximized":true}{})", "trailing characters", 1, 29),
        rejects(R"({"url":"a","maximized":true} // comment)", "trailing characters", 1, 30),
        rejects("{\"url\":\"a\",\"maximized\":true}\r\nx", "trailing characters", 2, 1),
        rejects("[", "EOF while parsing a list", 1, 1), rejects(R"(["a")", "EOF while parsing a list", 1, 4),
        rejects(R"(["a",)", "EOF while parsing a value", 1, 5), rejects(R"(["a",])", "trailing comma", 1, 6),
        rejects(R"(["a","b",])", "trailing comma", 1, 10), rejects("[,", "expected value", 1, 2),
        rejects(R"(["a" "b",true])", "expected `,` or `]`", 1, 6),
        rejects(R"(["a","b" true])", "expected `,` or `]`", 1, 10),
        rejects(R"(["a","b",true)", "EOF while parsing a list", 1, 13),
        rejects(R"(["a","b",true,])", "trailing comma", 1, 15),
        rejects(R"(["a","b",true,false])", "trailing characters", 1, 15),
        rejects(R"(["a","b",true,)", "trailing characters", 1, 14),
        rejects(R"(["a","b",true x])", "trailing characters", 1, 15),
        rejects(R"(["a","b",true])x)", "trailing characters", 1, 15)),
    test_names::NamedBy<&ReadCase::text>{});

INSTANTIATE_TEST_SUITE_P(
    ValueSyntaxErrors, Records,
    testing::Values(rejects(R"({"url":"a","maximized":tru})", "expected ident", 1, 27),
                    rejects(R"({"url":"a","maximized":tru)", "EOF while parsing a value", 1, 26),
                    rejects(R"({"url":"a","maximized":fals)", "EOF while parsing a value", 1, 27),
                    rejects(R"({"url":"a","maximized":nul})", "expected ident", 1, 27),
                    rejects(R"({"url":"a","maximized":nUll})", "expected ident", 1, 25),
                    rejects(R"({"url":"a","maximized":@})", "expected value", 1, 24),
                    rejects(R"({"url":"a","maximized":)", "EOF while parsing a value", 1, 23),
                    rejects(R"({"url":"a","maximized":-})", "invalid number", 1, 25),
                    rejects(R"({"url":"a","maximized":-)", "EOF while parsing a value", 1, 24),
                    rejects(R"({"url":"a","maximized":01})", "invalid number", 1, 25),
                    rejects(R"({"url":"a","maximized":1.})", "invalid number", 1, 26),
                    rejects(R"({"url":"a","maximized":1.)", "EOF while parsing a value", 1, 25),
                    rejects(R"({"url":"a","maximized":1e})", "invalid number", 1, 26),
                    rejects(R"({"url":"a","maximized":1e+})", "invalid number", 1, 27),
                    rejects(R"({"url":"a","maximized":1e400})", "number out of range", 1, 28),
                    rejects(R"({"url":"a","maximized":-1e400})", "number out of range", 1, 29),
                    rejects(R"({"url":"a)", "EOF while parsing a string", 1, 9),
                    rejects(R"({"url":"a\)", "EOF while parsing a string", 1, 10),
                    rejects(R"({"url":"\x"})", "invalid escape", 1, 10),
                    rejects(R"({"url":"\U0041"})", "invalid escape", 1, 10),
                    rejects(R"({"url":"\u12G4"})", "invalid escape", 1, 13),
                    rejects(R"({"url":"\u12"})", "invalid escape", 1, 13),
                    rejects(R"({"url":"\u12)", "EOF while parsing a string", 1, 12),
                    rejects("{\"url\":\"a\tb\"}",
                            "control character (\\u0000-\\u001F) found while parsing a string", 1, 10),
                    rejects("{\"url\":\"a\nb\"}",
                            "control character (\\u0000-\\u001F) found while parsing a string", 1, 10),
                    rejects("{\"url\":\"\x1f\"}",
                            "control character (\\u0000-\\u001F) found while parsing a string", 1, 9),
                    rejects(R"({"url":"\uDC00"})", "lone leading surrogate in hex escape", 1, 14),
                    rejects(R"({"url":"\uD800\u0041"})", "lone leading surrogate in hex escape", 1, 20),
                    rejects(R"({"url":"\uD800\uD800"})", "lone leading surrogate in hex escape", 1, 20),
                    rejects(R"({"url":"\uD800"})", "unexpected end of hex escape", 1, 15),
                    rejects(R"({"url":"\uD800\n"})", "unexpected end of hex escape", 1, 16),
                    rejects(R"({"url":"\uD800)", "EOF while parsing a string", 1, 14),
                    rejects(R"({"url":"\uD800\)", "EOF while parsing a string", 1, 15),
                    rejects(R"({"\uDC00":1})", "lone leading surrogate in hex escape", 1, 8),
                    rejects(R"(["a","\uDC00"])", R"(lone leading surrogate in hex escape)", 1, 12),
                    rejects(R"(["\uD800x"])", "unexpected end of hex escape", 1, 9),
                    rejects(R"({"url":"a","maximized":"\uDC00"})", "lone leading surrogate in hex escape", 1,
                            30),
                    // Columns count bytes, each byte of a multi-byte character included.
                    rejects("{\"url\":\"\xC3\xA9\",\"maximized\":x}", "expected value", 1, 25),
                    rejects("{\"url\":\"a\",\r\n\"maximized\":x}", "expected value", 2, 13)),
    test_names::NamedBy<&ReadCase::text>{});

// Values skipped under other keys are checked for syntax all the same.
INSTANTIATE_TEST_SUITE_P(
    SkippedValueErrors, Records,
    testing::Values(
        rejects(R"({"x":[1,],"url":"a","maximized":true})", "expected value", 1, 9),
        rejects(R"({"x":[,1]})", "expected value", 1, 7),
        rejects(R"({"x":{"a":1,}})", "key must be a string", 1, 13),
        rejects(R"({"x":{,}})", "key must be a string", 1, 7),
        rejects(R"({"x":[1 2]})", "expected `,` or `]`", 1, 9),
        rejects(R"({"x":{"a":1 "b":2}})", "expected `,` or `}`", 1, 13),
        rejects(R"({"x":[1}})", "expected `,` or `]`", 1, 8),
        rejects(R"({"x":{"a" 1}})", "expected `:`", 1, 11),
        rejects(R"({"x":{1:2}})", "key must be a string", 1, 7),
        rejects(R"({"x":[)", "EOF while parsing a list", 1, 6),
        rejects(R"({"x":[1)", "EOF while parsing a list", 1, 7),
        rejects(R"({"x":{)", "EOF while parsing an object", 1, 6),
        rejects(R"({"x":{"a")", "EOF while parsing an object", 1, 9),
        rejects(R"({"x":{"a":)", "EOF while parsing a value", 1, 10),
        rejects(R"({"x":)", "EOF while parsing a value", 1, 5),
        rejects(R"({"x":tx})", "expected ident", 1, 7),
        rejects(R"({"x":nul)", "EOF while parsing a value", 1, 8),
        rejects(R"({"x":-})", "invalid number", 1, 7), rejects(R"({"x":-)", "invalid number", 1, 6),
        rejects(R"({"x":01})", "invalid number", 1, 7), rejects(R"({"x":1.})", "invalid number", 1, 8),
        rejects(R"({"x":1.)", "invalid number", 1, 7), rejects(R"({"x":1e-})", "invalid number", 1, 9),
        rejects(R"({"x":"\q"})", "invalid escape", 1, 8),
        rejects(R"({"x":"\u00G0"})", "invalid escape", 1, 11),
        rejects(R"({"x":"\u00)", "EOF while parsing a string", 1, 10),
        rejects("{\"x\":\"a\tb\"}", "control character (\\u0000-\\u001F) found while parsing a string", 1, 8),
        rejects(R"({"x":"a)", "EOF while parsing a string", 1, 7),
        rejects(R"({"x":@})", "expected value", 1, 6),
        // Inside a skipped value a '}' is no closing bracket of an array, nor ']' of an object.
        rejects(R"({"x":[}]})", "expected value", 1, 7),
        rejects(R"({"x":{]}})", "key must be a string", 1, 7)),
    test_names::NamedBy<&ReadCase::text>{});

TEST(ConfigReader, SkipsValuesNestedHundredsOfThousandsDeepWithoutRecursion) {
    constexpr std::size_t depth = 200'000;
    std::string nested;
    for (std::size_t i = 0; i < depth; ++i) nested += i % 2 == 0 ? "[" : "{\"k\":";
    nested += "null";
    for (std::size_t i = depth; i-- > 0;) nested += i % 2 == 0 ? "]" : "}";
    const std::string text = R"({"x":)" + nested + R"(,"url":"u","maximized":true,"x":)" + nested + "}";
    const auto result = config_from_json_text(text);
    ASSERT_TRUE(result.has_value()) << result.error();
    EXPECT_EQ(*result, (Config{"u", "", true}));

    // Cut short deep inside, the innermost open bracket decides the message.
    const auto cut = config_from_json_text(R"({"x":)" + std::string(depth, '['));
    ASSERT_FALSE(cut.has_value());
    EXPECT_EQ(cut.error(), (JsonError{"EOF while parsing a list", 1, 5 + depth}));
}

TEST(ConfigReader, ReadsTextsOfMegabytes) {
    const std::string url = "http://localhost/" + std::string(4 << 20, 'a');
    std::string padding;
    for (int i = 0; i < 100'000; ++i) padding += "\"k\":[1,2.5,\"text\",{\"a\":true}],\n";
    const std::string text = "{" + padding + "\"url\":\"" + url + "\",\"maximized\":false}";
    const auto result = config_from_json_text(text);
    ASSERT_TRUE(result.has_value()) << result.error();
    EXPECT_EQ(result->url, url);

    // Positions stay right far into a long text.
    const auto rejected = config_from_json_text("{" + padding + "\"url\":1}");
    ASSERT_FALSE(rejected.has_value());
    EXPECT_EQ(rejected.error(), (JsonError{"invalid type: integer `1`, expected a string", 100'001, 7}));
}

TEST(ConfigReader, LeavesTheReaderJustPastTheRecord) {
    JsonPullReader reader(R"(  ["a","b",false] , x)");
    const auto record = deserialize_config(reader);
    ASSERT_TRUE(record.has_value()) << record.error();
    EXPECT_EQ(reader.peek(), ',');
}

TEST(ConfigReader, KeepsEveryByteOfTheTexts) {
    // Control characters are allowed once escaped; bytes of other scripts pass unchanged.
    const auto result = config_from_json_text(R"(["\u0001\u001f\u007f", "\u65e5\u672c", true])");
    ASSERT_TRUE(result.has_value()) << result.error();
    EXPECT_EQ(result->url, "\x01\x1f\x7f");
    EXPECT_EQ(result->title, "\xE6\x97\xA5\xE6\x9C\xAC");
}

struct DisplayCase {
    std::string text;
    std::string display;
};

class DisplayForm : public testing::TestWithParam<DisplayCase> {};

TEST_P(DisplayForm, QuotesTheMessage) {
    const auto result = config_from_json_text(GetParam().text);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().display(), GetParam().display);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayForm,
    testing::Values(
        DisplayCase{"{}", R"(Error("missing field `url`", line: 1, column: 2))"},
        DisplayCase{"", R"(Error("EOF while parsing a value", line: 1, column: 0))"},
        DisplayCase{
            R"(["a","b","x\"y\\"])",
            R"(Error("invalid type: string \"x\\\"y\\\\\", expected a boolean", line: 1, column: 17))"},
        DisplayCase{
            "[\"\t\"]",
            R"(Error("control character (\\u0000-\\u001F) found while parsing a string", line: 1, column: 3))"}),
    test_names::NamedBy<&DisplayCase::text>{});

}  // namespace
}  // namespace quorvale::api
