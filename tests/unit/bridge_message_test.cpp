#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

#include "app_address.hpp"
#include "bridge_message.hpp"

namespace framework::detail {
namespace {

TEST(BridgeMessage, ReadsWhatThePageScriptSends) {
    const std::string text =
        R"({"cmd":"get_user_name","args":{"a":[1,2],"key":"inner"},"success":7,"error":4294967295,"key":"0a1b"})";
    auto envelope = read_bridge_envelope(text);
    ASSERT_TRUE(envelope) << envelope.error().description;
    EXPECT_EQ(envelope->key, "0a1b");
    EXPECT_EQ(envelope->success_callback, 7u);
    EXPECT_EQ(envelope->error_callback, 4294967295u);
    EXPECT_FALSE(envelope->over_limit);
    auto request = parse_bridge_request(text);
    ASSERT_TRUE(request) << request.error().description;
    EXPECT_EQ(request->command, "get_user_name");
    EXPECT_EQ(request->arguments, nlohmann::json::parse(R"({"a":[1,2],"key":"inner"})"));

    // With no args member the arguments are an empty object, not null.
    auto without_arguments = parse_bridge_request(R"({"cmd":"__api:app.version","success":1,"error":2})");
    ASSERT_TRUE(without_arguments);
    EXPECT_EQ(without_arguments->arguments, nlohmann::json::object());
}

TEST(BridgeMessage, KeysOnlyFromTheTopObjectAndOnlyTexts) {
    struct Case {
        const char* text;
        const char* key;
    };
    // Only a text "key" member of the top object counts. A number or a nested "key" gives ""
    // without failing the envelope, and with duplicates the last one decides, so a non-text last
    // duplicate also gives "".
    const std::array<Case, 5> cases{{
        {R"({"success":1,"error":2})", ""},
        {R"({"success":1,"error":2,"key":12})", ""},
        {R"({"args":{"key":"nested"},"success":1,"error":2})", ""},
        {R"({"key":"first","success":1,"error":2,"key":"last"})", "last"},
        {R"({"key":"text","success":1,"error":2,"key":{"k":"x"}})", ""},
    }};
    for (const Case& c : cases) {
        auto envelope = read_bridge_envelope(c.text);
        ASSERT_TRUE(envelope) << c.text;
        EXPECT_EQ(envelope->key, c.key) << c.text;
    }
}

TEST(BridgeMessage, RefusesMessagesNothingCouldAnswer) {
    // Refused cases: no JSON, a top value that is not an object, a missing, negative, fractional
    // or duplicated success id, truncated text, and a raw invalid byte inside the key. Unlike a
    // duplicate key, a duplicate success id fails the whole envelope.
    const std::array<const char*, 9> malformed{{
        "",
        "not json",
        R"(["cmd", 1, 2])",
        R"({"cmd":"x","error":2})",
        R"({"cmd":"x","success":-1,"error":2})",
        R"({"cmd":"x","success":1.5,"error":2})",
        R"({"cmd":"x","success":1,"error":2,"success":"1"})",
        R"({"cmd":"x","success":1,"error":2)",
        "{\"cmd\":\"x\",\"success\":1,\"error\":2,\"key\":\"\xff\"}",
    }};
    for (const char* text : malformed) EXPECT_FALSE(read_bridge_envelope(text)) << text;
}

TEST(BridgeMessage, RequestsWithoutACommandAreRefused) {
    const std::array<const char*, 3> commandless{{
        R"({"args":{},"success":1,"error":2})",
        R"({"cmd":5,"success":1,"error":2})",
        R"({"cmd":null,"success":1,"error":2})",
    }};
    // Without a text command the envelope still reads, so the error callback can be reached, but
    // the request is refused.
    for (const char* text : commandless) {
        EXPECT_TRUE(read_bridge_envelope(text)) << text;
        EXPECT_FALSE(parse_bridge_request(text)) << text;
    }
}

// nested(3) gives "[[[]]]", and nested(2, "x") gives "[[x]]".
std::string nested(std::size_t depth, std::string_view inner = "") {
    return std::string(depth, '[') + std::string(inner) + std::string(depth, ']');
}

TEST(BridgeMessage, DepthAndSizeLimits) {
    const std::string tail = R"(,"success":1,"error":2,"key":"k"})";
    struct Case {
        std::string text;
        bool over_limit;
    };
    // Because the top object is a level of its own, args nested bridge_max_depth-1 deep reaches
    // exactly bridge_max_depth and is allowed, while one more level is over. The size cases
    // compare bridge_max_size bytes of text against 100 bytes fewer plus the surrounding members.
    const std::array<Case, 6> cases{{
        // The top object is one level of its own.
        {R"({"cmd":"x","args":)" + nested(bridge_max_depth - 1) + tail, false},
        {R"({"cmd":"x","args":)" + nested(bridge_max_depth) + tail, true},
        {R"({"cmd":"x","args":)" + nested(1'000'000) + tail, true},
        {R"({"cmd":"x","args":)" + nested(1'000'000, R"({"key":"inner"})") + tail, true},
        {R"({"cmd":"x","args":")" + std::string(bridge_max_size, 'a') + "\"" + tail, true},
        {R"({"cmd":"x","args":")" + std::string(bridge_max_size - 100, 'a') + "\"" + tail, false},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40) + " (" + std::to_string(c.text.size()) + " bytes)");
        auto envelope = read_bridge_envelope(c.text);
        ASSERT_TRUE(envelope) << envelope.error().description;
        EXPECT_EQ(envelope->over_limit, c.over_limit);
        // The key and callbacks after the deep part are still read, so the request can be refused.
        EXPECT_EQ(envelope->key, "k");
        EXPECT_EQ(envelope->success_callback, 1u);
        EXPECT_EQ(envelope->error_callback, 2u);
    }
    // Too deep and malformed is simply malformed.
    EXPECT_FALSE(read_bridge_envelope(R"({"args":)" + nested(1'000'000) + "]}"));
}

TEST(BridgeMessage, UnpairedSurrogatesAndBadBytesBecomeReplacementCharacters) {
    struct Case {
        std::string text;
        std::string well_formed;
    };
    // A lone high or low surrogate, a high surrogate followed by another high, or a reversed pair
    // each become U+FFFD, while a proper pair is kept. An escape with only three hex digits is
    // left as is, since it is not a surrogate escape. Escaped quotes and backslashes are tracked,
    // so string boundaries are not confused, and an invalid raw byte becomes U+FFFD's three UTF-8
    // bytes while a valid two-byte sequence stays.
    const std::array<Case, 11> cases{{
        {R"("\ud800")", R"("\ufffd")"},
        {R"("\uDBFFx")", R"("\ufffdx")"},
        {R"("\udc00")", R"("\ufffd")"},
        {R"("\ud83d\ude00")", R"("\ud83d\ude00")"},
        {R"("\ud83d\ud83d\ude00")", R"("\ufffd\ud83d\ude00")"},
        {R"("\ude00\ud83d")", R"("\ufffd\ufffd")"},
        {R"("\ud800\u0041")", R"("\ufffd\u0041")"},
        // An escaped backslash followed by "ud800" is text, not an escape.
        {R"("\\ud800")", R"("\\ud800")"},
        {R"("\"\ud800" "\ud800")", R"("\"\ufffd" "\ufffd")"},
        {R"("\ud80")", R"("\ud80")"},
        {"\"a\xff\xc3\xa9\"", "\"a\xef\xbf\xbd\xc3\xa9\""},
    }};
    for (const Case& c : cases) EXPECT_EQ(well_formed_message_text(c.text), c.well_formed) << c.text;

    // What the page script sends for invoke("\ud800", {"\udc00": "\ud800"}) reaches the bridge
    // as a request, so that it can be answered.
    auto text =
        well_formed_message_text(R"({"cmd":"\ud800","args":{"\udc00":"a\ud800"},"success":1,"error":2})");
    // After repair, both the command and the argument names parse as U+FFFD, so the request can be
    // answered (for example as not found) instead of being dropped.
    auto request = parse_bridge_request(text);
    ASSERT_TRUE(request) << request.error().description;
    EXPECT_EQ(request->command, "\xef\xbf\xbd");
    EXPECT_EQ(request->arguments, nlohmann::json({{"\xef\xbf\xbd", "a\xef\xbf\xbd"}}));
}

TEST(BridgeMessage, CallbackScripts) {
    // The value is serialized as JSON after the callback id, so quotes, backslashes and newlines
    // arrive escaped inside window.__QUORVALE_CB__(id, value).
    EXPECT_EQ(callback_script(12, nlohmann::json("a\"b\\c\n")), R"(window.__QUORVALE_CB__(12, "a\"b\\c\n"))");
    EXPECT_EQ(callback_script(3, nlohmann::json::parse(R"({"x":[1,null]})")),
              R"(window.__QUORVALE_CB__(3, {"x":[1,null]}))");
    // Not ASCII-escaped; invalid UTF-8 becomes U+FFFD instead of failing the answer.
    EXPECT_EQ(callback_script(1, nlohmann::json("\xc3\xa9")), "window.__QUORVALE_CB__(1, \"\xc3\xa9\")");
    EXPECT_EQ(callback_script(1, nlohmann::json("a\xff")), "window.__QUORVALE_CB__(1, \"a\xef\xbf\xbd\")");
}

TEST(AppAddress, PagesAndRemainders) {
    EXPECT_EQ(app_page_address("splash.html"), "app://localhost/splash.html");
    EXPECT_EQ(app_page_address("/mq-icons/demo.html"), "app://localhost/mq-icons/demo.html");
    struct Case {
        const char* address;
        std::optional<std::string_view> remainder;
    };
    // A remainder exists only when the address is exactly the app origin followed by the end, a
    // slash or a fragment. A longer host name, a port or another scheme gives nullopt.
    const std::array<Case, 7> cases{{
        {"app://localhost/styles.css?v=6", "/styles.css?v=6"},
        {"app://localhost/", "/"},
        {"app://localhost", ""},
        {"app://localhost#top", "#top"},
        {"app://localhost.evil/x", std::nullopt},
        {"app://localhost:8080/x", std::nullopt},
        {"http://localhost/x", std::nullopt},
    }};
    for (const Case& c : cases) EXPECT_EQ(app_origin_remainder(c.address), c.remainder) << c.address;
}

}  // namespace
}  // namespace framework::detail

namespace framework::detail {
namespace {

TEST(BridgeHead, ReadsTheKeyAndCallbackIdsFromTheStartAlone) {
    // The head must open with key, success and error in that order; what follows is never parsed.
    const std::string head = R"({"key":"0a1b","success":7,"error":4294967295,"cmd":"get_user_name","args":)";
    // The start may end anywhere after the error id, even inside a member.
    for (std::string start : {head + "{}}", head, head + "[[[[", head + "\"unfinished"}) {
        auto read = read_bridge_head(start);
        ASSERT_TRUE(read) << start;
        EXPECT_EQ(read->key, "0a1b");
        EXPECT_EQ(read->success_callback, 7u);
        EXPECT_EQ(read->error_callback, 4294967295u);
    }
}

TEST(BridgeHead, AnythingButTheKeyAndBothIdsFirstIsNoHead) {
    // No head for: empty text, a non-object, key not first, success and error out of order, a
    // non-text key, a negative or fractional id, a missing error id, a text error id, or text cut
    // off before the error id.
    const std::array<const char*, 12> starts{{
        "",
        "[1,2,3]",
        R"("key")",
        R"({"cmd":"x","key":"0a1b","success":1,"error":2})",
        R"({"success":1,"key":"0a1b","error":2})",
        R"({"key":12,"success":1,"error":2})",
        R"({"key":{"a":1},"success":1,"error":2})",
        R"({"key":"0a1b","success":-1,"error":2})",
        R"({"key":"0a1b","success":1.5,"error":2})",
        R"({"key":"0a1b","success":1})",
        R"({"key":"0a1b","success":1,"error":"2"})",
        R"({"key":"0a1b","success":1,)",
    }};
    for (const char* start : starts) EXPECT_FALSE(read_bridge_head(start)) << start;
}

}  // namespace
}  // namespace framework::detail
