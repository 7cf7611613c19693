#include <gtest/gtest.h>

#include <array>
#include <string>

#include "app_address.hpp"
#include "bridge_message.hpp"

namespace framework::detail {
namespace {

TEST(BridgeMessage, ParsesWhatThePageScriptSends) {
    auto message =
        parse_bridge_message(R"({"cmd":"get_user_name","args":{"a":[1,2]},"success":7,"error":4294967295})");
    ASSERT_TRUE(message) << message.error().description;
    EXPECT_EQ(message->command, "get_user_name");
    EXPECT_EQ(message->arguments, nlohmann::json::parse(R"({"a":[1,2]})"));
    EXPECT_EQ(message->success_callback, 7u);
    EXPECT_EQ(message->error_callback, 4294967295u);

    auto without_arguments = parse_bridge_message(R"({"cmd":"__api:app.version","success":1,"error":2})");
    ASSERT_TRUE(without_arguments);
    EXPECT_EQ(without_arguments->arguments, nlohmann::json::object());
    // A message without a key (or with one that is no text) carries the empty key, which
    // matches no view's.
    EXPECT_EQ(without_arguments->key, "");
    auto keyed = parse_bridge_message(R"({"cmd":"x","success":1,"error":2,"key":"0a1b"})");
    ASSERT_TRUE(keyed);
    EXPECT_EQ(keyed->key, "0a1b");
    auto numeric_key = parse_bridge_message(R"({"cmd":"x","success":1,"error":2,"key":12})");
    ASSERT_TRUE(numeric_key);
    EXPECT_EQ(numeric_key->key, "");
}

TEST(BridgeMessage, RefusesMalformedMessages) {
    const std::array<const char*, 8> malformed{{
        "",
        "not json",
        R"(["cmd", 1, 2])",
        R"({"args":{},"success":1,"error":2})",
        R"({"cmd":5,"success":1,"error":2})",
        R"({"cmd":"x","error":2})",
        R"({"cmd":"x","success":-1,"error":2})",
        R"({"cmd":"x","success":1.5,"error":2})",
    }};
    for (const char* text : malformed) EXPECT_FALSE(parse_bridge_message(text)) << text;
}

TEST(BridgeMessage, CallbackScripts) {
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
