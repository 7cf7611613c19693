/*
 * Serves the page API requests that a window's page sends over the bridge. handle_page_api strips
 * the optional prefix, carries the request out, then answers or rejects the reply. carry_out
 * checks the page's origin and then maps the request name through the allowlist to a feature, so a
 * request must pass both checks. App facts are answered directly. Events, shell opening and window
 * queries go to their own modules, and notification permission gets fixed answers. Any exception
 * thrown inside, such as a JSON access of the wrong type, becomes a rejection.
 */
#include "page_api.hpp"

#include <exception>
#include <optional>
#include <string>

#include "backend.hpp"
#include "framework/command_line.hpp"
#include "origin_check.hpp"
#include "page_api_allowlist.hpp"
#include "page_api_events.hpp"
#include "page_api_window.hpp"
#include "shell_launch.hpp"
#include "shell_open.hpp"

namespace framework::detail {
namespace {

using nlohmann::json;

constexpr std::string_view bridge_prefix = "__api:";

// The window a window request is about: the one named by `label`, else the requester.
Result<WindowRef> target_window(const AppInstance& app, const WindowRef& requester, const json& args) {
    // Arguments that are not an object, or that have no label, target the requesting window
    // itself.
    if (!args.is_object() || !args.contains("label")) return requester;
    if (!args["label"].is_string()) return fail("window: argument `label` must be a text");
    std::string label = args["label"].get<std::string>();
    auto window = find_window(app, label);
    if (!window) return fail("window: no window has the label `" + label + "`");
    return *window;
}

// The address is argument 0 (`path`), the optional program argument 1 (`with`).
Result<json> open_address(const AppContext& context, const json& args) {
    const json* address = nullptr;
    const json* program = nullptr;
    if (args.is_array()) {
        if (!args.empty()) address = &args[0];
        if (args.size() > 1) program = &args[1];
    } else if (args.is_object()) {
        if (args.contains("path")) address = &args["path"];
        if (args.contains("with")) program = &args["with"];
    }
    if (address == nullptr || !address->is_string())
        return fail("shell.open: argument at position 0 must be a text");
    if (program != nullptr && !program->is_null() && !program->is_string()) {
        return fail("shell.open: argument at position 1 must be a text");
    }
    std::string text = address->get<std::string>();
    // The address must pass the context's shell-open pattern before anything is launched; a
    // successful launch answers null.
    auto allowed = check_shell_open_address(context.shell_open_pattern, text);
    if (!allowed) return fail(std::move(allowed).error().description);
    std::optional<std::string> with;
    if (program != nullptr && program->is_string()) with = program->get<std::string>();
    auto launched = launch_address(text, with);
    if (!launched) return fail(std::move(launched).error().description);
    return json(nullptr);
}

// Each parsed argument becomes an object with its value and occurrence count under its name; the
// subcommand is always null.
Result<json> command_line_matches(const AppInstance& app) {
    auto matches = read_command_line(app);
    if (!matches) return fail(std::move(matches).error().description);
    json args = json::object();
    for (const auto& [name, match] : *matches) {
        args[name] = json{{"value", match.value}, {"occurrences", match.occurrences}};
    }
    return json{{"args", args}, {"subcommand", nullptr}};
}

Result<json> carry_out(const AppInstance& app, const WindowRef& requester, std::uint64_t document,
                       std::string_view page_url, std::string_view request, const json& args) {
    const AppContext& context = app_context_of(app);
    auto origin = check_page_api_origin(context.security, requester.label(), page_url);
    if (!origin) return fail(std::move(origin).error().description);
    auto feature = allowed_page_api_feature(context.page_api_allowlist, request);
    if (!feature) return fail(std::move(feature).error().description);

    // The default branch treats every other allowed feature as a query about the target window.
    switch (*feature) {
        case PageApiFeature::app_version:
            return json(context.package.app_version.text());
        case PageApiFeature::app_name:
            return json(context.package.product_name);
        case PageApiFeature::framework_version:
            return json(std::string(framework_version_text));
        case PageApiFeature::window_toggle_devtools: {
            auto target = target_window(app, requester, args);
            if (!target) return fail(std::move(target).error().description);
            auto toggled = toggle_web_inspector(*target);
            if (!toggled) return fail(std::move(toggled).error().description);
            return json(nullptr);
        }
        case PageApiFeature::shell_open:
            return open_address(context, args);
        case PageApiFeature::event_listen:
            return listen_to_event(requester, document, args);
        case PageApiFeature::event_unlisten:
            return end_event_listener(requester, args);
        case PageApiFeature::event_emit:
            return emit_event(app, requester, args);
        case PageApiFeature::cli_matches:
            return command_line_matches(app);
        // Notification permission is always denied and never reported as granted.
        case PageApiFeature::notification_request_permission:
            return json("denied");
        case PageApiFeature::notification_is_permission_granted:
            return json(false);
        default: {
            auto target = target_window(app, requester, args);
            if (!target) return fail(std::move(target).error().description);
            return query_window(app, *target, *feature);
        }
    }
}

}  // namespace

void handle_page_api(const AppInstance& app, const WindowRef& requester, std::uint64_t document,
                     std::string_view page_url, std::string_view module_and_feature,
                     const nlohmann::json& args, CommandReply reply) {
    if (module_and_feature.starts_with(bridge_prefix)) module_and_feature.remove_prefix(bridge_prefix.size());
    // answer starts as a generic failure, so it holds a defined value even if carry_out throws
    // before assigning.
    Result<json> answer = fail("page API: the request failed");
    try {
        answer = carry_out(app, requester, document, page_url, module_and_feature, args);
    } catch (const std::exception& error) {
        // Arguments of unexpected shapes must not cross the web view's message callback.
        answer = fail(std::string("page API: ") + error.what());
    }
    if (answer) {
        answer_command(std::move(reply), std::move(*answer));
    } else {
        reject_command(std::move(reply), std::move(answer).error().description);
    }
}

}  // namespace framework::detail
