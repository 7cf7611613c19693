#include <gtest/gtest.h>

#include <string>

#include "origin_check.hpp"

namespace {

using framework::RemoteOriginAccess;
using framework::SecuritySettings;
using framework::detail::check_page_api_origin;
using framework::detail::check_remote_origin;

// The one rule the client ships: pages of "localhost" in "main", any scheme, page API too.
SecuritySettings client_security() {
    SecuritySettings security;
    security.remote_access.push_back(RemoteOriginAccess{"localhost", {"main"}, {}, std::nullopt, true});
    return security;
}

enum class Outcome { pass, names_url, names_window, names_both };

struct Case {
    const char* label;
    const char* url;
    Outcome outcome;
};

void expect_outcome(const SecuritySettings& security, const Case& c) {
    SCOPED_TRACE(std::string("window ") + c.label + ", page " + c.url);
    auto result = check_remote_origin(security, c.label, c.url);
    if (c.outcome == Outcome::pass) {
        EXPECT_TRUE(result.has_value()) << result.error().description;
        return;
    }
    ASSERT_FALSE(result.has_value());
    const std::string& text = result.error().description;
    const std::string url_part = std::string("URL `") + c.url + "`";
    const std::string window_part = std::string("window `") + c.label + "`";
    EXPECT_EQ(text.rfind("Scope not defined for ", 0), 0u) << text;
    EXPECT_NE(text.find("RemoteOriginAccess in framework/include/framework/context.hpp"), std::string::npos)
        << text;
    EXPECT_EQ(text.find(url_part) != std::string::npos, c.outcome != Outcome::names_window) << text;
    EXPECT_EQ(text.find(window_part) != std::string::npos, c.outcome != Outcome::names_url) << text;
}

TEST(RemoteOriginCheck, AppOriginPagesAlwaysPass) {
    const Case cases[] = {
        {"main", "app://localhost/splash.html", Outcome::pass},
        {"splash", "app://localhost/splash.html", Outcome::pass},
        {"splash", "app://localhost/", Outcome::pass},
        {"other", "app://localhost/index.html?x=1#top", Outcome::pass},
        // Another port is another origin, and only "main" has a rule for "localhost".
        {"splash", "app://localhost:8080/splash.html", Outcome::names_window},
    };
    for (const auto& c : cases) expect_outcome(client_security(), c);
}

TEST(RemoteOriginCheck, HostMustBeTheDomainLocalhostInMain) {
    const Case cases[] = {
        {"main", "http://localhost:4875/", Outcome::pass},
        {"main", "http://LOCALHOST:8080/", Outcome::pass},
        {"main", "https://localhost/", Outcome::pass},
        {"main", "ws://localhost:1/", Outcome::pass},
        {"main", "http://user:secret@localhost/", Outcome::pass},
        {"main", "http://%6Cocalhost/", Outcome::pass},
        {"main", "http://localhost.:8080/", Outcome::names_url},
        {"main", "http://127.0.0.1:4875/", Outcome::names_url},
        {"main", "http://127.1/", Outcome::names_url},
        {"main", "http://0x7f000001/", Outcome::names_url},
        {"main", "http://2130706433:4875/", Outcome::names_url},
        {"main", "http://[::1]:4875/", Outcome::names_url},
        {"main", "http://localhost.example.com/", Outcome::names_url},
        {"main", "http://notlocalhost/", Outcome::names_url},
        {"main", "http://localhost@example.com/", Outcome::names_url},
        {"main", "http://example.com/?host=localhost", Outcome::names_url},
        {"main", "http://example.com#@localhost", Outcome::names_url},
        {"main", "http://local%20host/", Outcome::names_url},
        {"main", "about:blank", Outcome::names_url},
        {"main", "", Outcome::names_url},
        {"main", "localhost", Outcome::names_url},
    };
    for (const auto& c : cases) expect_outcome(client_security(), c);
}

TEST(RemoteOriginCheck, WindowLabelComparedByteForByte) {
    const Case cases[] = {
        {"splash", "http://localhost:4875/", Outcome::names_window},
        {"Main", "http://localhost:4875/", Outcome::names_window},
        {"main ", "http://localhost:4875/", Outcome::names_window},
        {"", "http://localhost:4875/", Outcome::names_window},
        {"splash", "http://127.0.0.1:4875/", Outcome::names_both},
        {"splash", "about:blank", Outcome::names_both},
    };
    for (const auto& c : cases) expect_outcome(client_security(), c);
}

TEST(RemoteOriginCheck, RuleSchemeAndLaterRules) {
    SecuritySettings security;
    security.remote_access.push_back(RemoteOriginAccess{"secure.test", {"main"}, {}, "https", true});
    security.remote_access.push_back(
        RemoteOriginAccess{"localhost", {"tools", "main"}, {}, std::nullopt, true});
    const Case cases[] = {
        {"main", "https://secure.test/", Outcome::pass},
        {"main", "http://secure.test/", Outcome::names_url},
        {"tools", "https://secure.test/", Outcome::names_url},
        {"tools", "http://localhost/", Outcome::pass},
        {"other", "https://secure.test/", Outcome::names_window},
    };
    for (const auto& c : cases) expect_outcome(security, c);
}

TEST(RemoteOriginCheck, AnAddressNeverMatchesEvenWhenARuleSpellsIt) {
    SecuritySettings security;
    for (const char* domain : {"127.0.0.1", "[::1]", "::1", "127.1"}) {
        security.remote_access.push_back(RemoteOriginAccess{domain, {"main"}, {}, std::nullopt, true});
    }
    const Case cases[] = {
        {"main", "http://127.0.0.1/", Outcome::names_url},
        {"main", "http://127.1/", Outcome::names_url},
        {"main", "http://[::1]/", Outcome::names_url},
    };
    for (const auto& c : cases) expect_outcome(security, c);
}

TEST(RemoteOriginCheck, NoRulesRefusesEveryRemotePage) {
    expect_outcome(SecuritySettings{}, {"main", "http://localhost/", Outcome::names_both});
    expect_outcome(SecuritySettings{}, {"main", "app://localhost/splash.html", Outcome::pass});
}

TEST(PageApiOriginCheck, RemotePagesNeedARuleThatAllowsThePageApi) {
    SecuritySettings security;
    security.remote_access.push_back(RemoteOriginAccess{"localhost", {"main"}, {}, std::nullopt, false});

    EXPECT_TRUE(check_remote_origin(security, "main", "http://localhost/").has_value());
    auto refused = check_page_api_origin(security, "main", "http://localhost/");
    ASSERT_FALSE(refused.has_value());
    EXPECT_NE(refused.error().description.find("does not allow the page API"), std::string::npos);

    EXPECT_TRUE(check_page_api_origin(security, "splash", "app://localhost/splash.html").has_value());
    EXPECT_TRUE(check_page_api_origin(client_security(), "main", "http://localhost:4875/").has_value());
    EXPECT_FALSE(check_page_api_origin(client_security(), "main", "http://127.0.0.1:4875/").has_value());
}

}  // namespace
