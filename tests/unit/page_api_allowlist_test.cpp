/*
 * Checks how allowed_page_api_feature maps a page's "module.function" request onto a
 * PageApiFeature under a given allowlist. The client's allowlist is built once from
 * quorvale::make_app_context. Requests the client enables must map to their enum value. Requests
 * it leaves out are refused with a message that names the request and points at the allowlist's
 * definition, and unknown modules are reported as not enabled. A default-constructed allowlist
 * refuses each feature by naming the flag that would enable it.
 */
#include <gtest/gtest.h>

#include <string>

#include "main/app_definition.hpp"
#include "page_api_allowlist.hpp"

namespace {

using framework::detail::allowed_page_api_feature;
using framework::detail::PageApiFeature;

// The function-local static builds the context on the first call only, so every test reads the
// same allowlist the client app is configured with.
const framework::PageApiAllowlist& client_allowlist() {
    static const framework::AppContext context = quorvale::make_app_context();
    return context.page_api_allowlist;
}

TEST(PageApiAllowlist, ClientCarriesOutTheEnabledFeatures) {
    struct Case {
        const char* request;
        PageApiFeature feature;
    };
    // Each request must map to exactly this feature, so a request wired to the wrong enum value
    // fails the EXPECT_EQ below, not the assertion.
    const Case cases[] = {
        {"app.version", PageApiFeature::app_version},
        {"app.name", PageApiFeature::app_name},
        {"app.framework_version", PageApiFeature::framework_version},
        {"window.scale_factor", PageApiFeature::window_scale_factor},
        {"window.inner_size", PageApiFeature::window_inner_size},
        {"window.outer_position", PageApiFeature::window_outer_position},
        {"window.is_closable", PageApiFeature::window_is_closable},
        {"window.available_monitors", PageApiFeature::window_available_monitors},
        {"window.theme", PageApiFeature::window_theme},
        {"window.toggle_devtools", PageApiFeature::window_toggle_devtools},
        {"shell.open", PageApiFeature::shell_open},
        {"event.listen", PageApiFeature::event_listen},
        {"event.unlisten", PageApiFeature::event_unlisten},
        {"event.emit", PageApiFeature::event_emit},
        {"cli.matches", PageApiFeature::cli_matches},
        {"notification.request_permission", PageApiFeature::notification_request_permission},
        {"notification.is_permission_granted", PageApiFeature::notification_is_permission_granted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        auto result = allowed_page_api_feature(client_allowlist(), c.request);
        // ASSERT ends this case before *result is read on an error, and the printed description
        // shows why the request was refused.
        ASSERT_TRUE(result.has_value()) << result.error().description;
        EXPECT_EQ(*result, c.feature);
    }
}

TEST(PageApiAllowlist, RefusedFeaturesNameTheirEntry) {
    // Features the client leaves out are mixed with malformed names: an empty function after the
    // dot, a wrongly cased function and an extra segment. All of these must give the allowlist
    // sentence rather than the unknown-module message.
    const char* refused[] = {
        "app.show",          "app.hide",        "window.create",     "window.close",
        "window.set_size",   "window.maximize", "window.set_title",  "window.start_dragging",
        "window.set_focus",  "shell.execute",   "shell.spawn",       "shell.kill_child",
        "notification.send", "window.",         "window.Inner_size", "app.version.extra",
    };
    for (const char* request : refused) {
        SCOPED_TRACE(request);
        auto result = allowed_page_api_feature(client_allowlist(), request);
        ASSERT_FALSE(result.has_value());
        const std::string& text = result.error().description;
        // rfind(..., 0) returns 0 only when the description begins with that sentence, so this is
        // a prefix check, and the text after it is only required to point at the allowlist's
        // definition.
        EXPECT_EQ(text.rfind("`" + std::string(request) + "` is not in the page-API allowlist.", 0), 0u)
            << text;
        EXPECT_NE(text.find("PageApiAllowlist in framework/include/framework/context.hpp"),
                  std::string::npos);
    }
}

TEST(PageApiAllowlist, UnknownModulesAreNotEnabled) {
    // An unknown module, a wrongly cased module, an empty request and a name without a dot must
    // all be described as not enabled, not as missing from the allowlist.
    for (const char* request : {"fs.read_file", "http.fetch", "App.version", "", "clipboard"}) {
        SCOPED_TRACE(request);
        auto result = allowed_page_api_feature(client_allowlist(), request);
        ASSERT_FALSE(result.has_value());
        EXPECT_NE(result.error().description.find("is not enabled"), std::string::npos)
            << result.error().description;
    }
}

TEST(PageApiAllowlist, FeaturesOfAnEmptyAllowlistAreRefusedByTheirFlag) {
    struct Case {
        const char* request;
        const char* entry;
    };
    // Each request is paired with the flag that governs it, and one flag can cover several
    // requests, as window.inner_size goes with window_queries.
    const Case cases[] = {
        {"app.version", "app_version"},
        {"window.inner_size", "window_queries"},
        {"window.toggle_devtools", "toggle_devtools"},
        {"shell.open", "shell_open"},
        {"event.emit", "events"},
        {"cli.matches", "command_line"},
        {"notification.request_permission", "notification_permission"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        // With an empty allowlist every case is refused, and the description must name the flag
        // first and the request second.
        auto result = allowed_page_api_feature(framework::PageApiAllowlist{}, c.request);
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error().description.rfind("`" + std::string(c.entry) +
                                                       "` is not in the page-API allowlist, so `" +
                                                       c.request + "` is refused.",
                                                   0),
                  0u)
            << result.error().description;
    }
}

}  // namespace
