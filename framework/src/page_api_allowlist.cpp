/*
 * Decides whether a page may carry out a page-API request named "module.feature", using one
 * constant table that pairs each known operation with the PageApiFeature it runs and the
 * PageApiAllowlist flag that must be set. The lookup first checks that the module appears anywhere
 * in the table, then finds the exact row, then reads that row's flag from the caller's allowlist.
 * Each refusal is returned as a failed Result whose text ends by pointing to where the allowlist
 * is documented.
 */
#include "page_api_allowlist.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

namespace framework::detail {
namespace {

// One table row, matched on both module and feature by exact, case-sensitive text comparison.
struct FeatureRow {
    std::string_view module;
    std::string_view feature;
    // None: an operation pages are never allowed, whatever the allowlist says.
    std::optional<PageApiFeature> carried_out;
    // Points at the allowlist field that gates this row; it is null exactly when carried_out is
    // empty, and it is only read after carried_out has been checked.
    bool PageApiAllowlist::*flag;
};

using F = PageApiFeature;
using A = PageApiAllowlist;

// Several rows may share one flag: every window query is gated by window_queries.
constexpr FeatureRow enabled(std::string_view module, std::string_view feature, F id, bool A::*flag) {
    return FeatureRow{module, feature, id, flag};
}
// A refused row still makes its module known, so "shell.execute" gets the not-in-allowlist text
// rather than the unknown-module text.
constexpr FeatureRow refused(std::string_view module, std::string_view feature) {
    return FeatureRow{module, feature, std::nullopt, nullptr};
}

// Searched front to back, and the first row whose module and feature both match wins.
constexpr std::array features{
    enabled("app", "version", F::app_version, &A::app_version),
    enabled("app", "name", F::app_name, &A::app_name),
    enabled("app", "framework_version", F::framework_version, &A::framework_version),
    refused("app", "show"),
    refused("app", "hide"),

    enabled("window", "scale_factor", F::window_scale_factor, &A::window_queries),
    enabled("window", "inner_position", F::window_inner_position, &A::window_queries),
    enabled("window", "outer_position", F::window_outer_position, &A::window_queries),
    enabled("window", "inner_size", F::window_inner_size, &A::window_queries),
    enabled("window", "outer_size", F::window_outer_size, &A::window_queries),
    enabled("window", "is_fullscreen", F::window_is_fullscreen, &A::window_queries),
    enabled("window", "is_minimized", F::window_is_minimized, &A::window_queries),
    enabled("window", "is_maximized", F::window_is_maximized, &A::window_queries),
    enabled("window", "is_focused", F::window_is_focused, &A::window_queries),
    enabled("window", "is_decorated", F::window_is_decorated, &A::window_queries),
    enabled("window", "is_resizable", F::window_is_resizable, &A::window_queries),
    enabled("window", "is_maximizable", F::window_is_maximizable, &A::window_queries),
    enabled("window", "is_minimizable", F::window_is_minimizable, &A::window_queries),
    enabled("window", "is_closable", F::window_is_closable, &A::window_queries),
    enabled("window", "is_visible", F::window_is_visible, &A::window_queries),
    enabled("window", "title", F::window_title, &A::window_queries),
    enabled("window", "current_monitor", F::window_current_monitor, &A::window_queries),
    enabled("window", "primary_monitor", F::window_primary_monitor, &A::window_queries),
    enabled("window", "available_monitors", F::window_available_monitors, &A::window_queries),
    enabled("window", "theme", F::window_theme, &A::window_queries),
    enabled("window", "toggle_devtools", F::window_toggle_devtools, &A::toggle_devtools),

    enabled("shell", "open", F::shell_open, &A::shell_open),
    refused("shell", "execute"),
    refused("shell", "spawn"),
    refused("shell", "stdin_write"),
    refused("shell", "kill_child"),

    enabled("event", "listen", F::event_listen, &A::events),
    enabled("event", "unlisten", F::event_unlisten, &A::events),
    enabled("event", "emit", F::event_emit, &A::events),

    enabled("cli", "matches", F::cli_matches, &A::command_line),

    enabled("notification", "request_permission", F::notification_request_permission,
            &A::notification_permission),
    enabled("notification", "is_permission_granted", F::notification_is_permission_granted,
            &A::notification_permission),
    refused("notification", "send"),
};

// The leading space lets this be appended directly after a sentence's full stop.
constexpr std::string_view allowlist_docs =
    " See PageApiAllowlist in framework/include/framework/context.hpp for the features pages may use.";

// Any flag not matched above, including one added to the table without a line here, is reported as
// "notification_permission".
constexpr std::string_view flag_name(bool A::*flag) {
    if (flag == &A::app_version) return "app_version";
    if (flag == &A::app_name) return "app_name";
    if (flag == &A::framework_version) return "framework_version";
    if (flag == &A::window_queries) return "window_queries";
    if (flag == &A::toggle_devtools) return "toggle_devtools";
    if (flag == &A::shell_open) return "shell_open";
    if (flag == &A::events) return "events";
    if (flag == &A::command_line) return "command_line";
    return "notification_permission";
}

// `entry` is the allowlist entry that would cover `request`.
std::string not_in_allowlist(std::string_view entry, std::string_view request) {
    // With entry "window_queries" and request "window.title" this gives "`window_queries` is not
    // in the page-API allowlist, so `window.title` is refused." followed by allowlist_docs; equal
    // texts drop the "so" clause.
    std::string text = "`" + std::string(entry) + "` is not in the page-API allowlist";
    if (entry != request) text += ", so `" + std::string(request) + "` is refused";
    return text + "." + std::string(allowlist_docs);
}

}  // namespace

Result<PageApiFeature> allowed_page_api_feature(const PageApiAllowlist& allowlist,
                                                std::string_view module_and_feature) {
    // Without a dot, dot is npos, so module is the whole text and feature is empty; "app"
    // therefore finds its module but no row. Only the first dot splits, so "app.version.x" looks
    // for feature "version.x".
    std::size_t dot = module_and_feature.find('.');
    std::string_view module = module_and_feature.substr(0, dot);
    std::string_view feature =
        dot == std::string_view::npos ? std::string_view() : module_and_feature.substr(dot + 1);

    // Checked before the row lookup so that an unknown module gets its own message.
    bool module_known = std::any_of(features.begin(), features.end(),
                                    [&](const FeatureRow& row) { return row.module == module; });
    if (!module_known) {
        return fail("The page-API module `" + std::string(module) +
                    "` is not enabled: one of its features must be enabled in the allowlist." +
                    std::string(allowlist_docs));
    }
    auto row = std::find_if(features.begin(), features.end(),
                            [&](const FeatureRow& r) { return r.module == module && r.feature == feature; });
    // Operations the page API does not know are refused like the ones it never allows.
    if (row == features.end() || !row->carried_out) {
        return fail(not_in_allowlist(module_and_feature, module_and_feature));
    }
    // The message names the flag rather than the request, since enabling that flag may allow more
    // than this one operation.
    if (!(allowlist.*(row->flag))) return fail(not_in_allowlist(flag_name(row->flag), module_and_feature));
    return *row->carried_out;
}

}  // namespace framework::detail
