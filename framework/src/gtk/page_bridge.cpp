#include "page_bridge.hpp"

#include <array>
#include <string>

#include "../bridge_message.hpp"
#include "../handle_access.hpp"
#include "../origin_check.hpp"
#include "../page_api.hpp"
#include "../page_init_script.hpp"
#include "../system_random.hpp"
#include "app_state.hpp"
#include "framework/bridge.hpp"
#include "framework/fatal.hpp"
#include "gobject_ptr.hpp"
#include "loop_dispatch.hpp"

namespace framework::detail {
namespace {

constexpr const char* handler_name = "quorvale";

std::string message_text(WebKitJavascriptResult* result) {
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    if (value == nullptr || !jsc_value_is_string(value)) return {};
    GCharPtr text(jsc_value_to_string(value));
    return text ? std::string(text.get()) : std::string();
}

// Compares every byte, so that the time taken tells nothing about the key.
bool keys_equal(std::string_view sent, std::string_view expected) {
    if (expected.empty() || sent.size() != expected.size()) return false;
    unsigned char difference = 0;
    for (std::size_t i = 0; i < sent.size(); ++i)
        difference |= static_cast<unsigned char>(sent[i] ^ expected[i]);
    return difference == 0;
}

void dispatch_command(WindowEntry& entry, const WindowRef& window, BridgeRequest request, CommandReply reply,
                      std::string_view page_url) {
    App& app = *entry.app;
    if (auto allowed = check_remote_origin(app.context.security, entry.label, page_url); !allowed) {
        reject_command(std::move(reply), allowed.error().description);
        return;
    }
    CommandRequest command(std::move(request.command), std::move(request.arguments), window, instance_of(app),
                           std::move(reply));
    // A fatal failure inside the application's handler aborts at once.
    FatalContextScope scope(FatalContext::page_command);
    run_guarded([&] { app.command_handler(std::move(command)); }, "page command");
}

// From here on the message came from the document shown, and gets exactly one answer.
void carry_out(WindowEntry& entry, std::string_view text, const BridgeEnvelope& envelope) {
    WindowRef window = HandleAccess::window_ref(entry.shared_from_this());
    CommandReply reply(window, envelope.success_callback, envelope.error_callback);
    if (envelope.over_limit) {
        reject_command(std::move(reply),
                       "the request is nested too deeply or is too long for the page bridge");
        return;
    }
    auto request = parse_bridge_request(text);
    if (!request) {
        reject_command(std::move(reply), request.error().description);
        return;
    }
    // The document's own address, not the view's: while a new load is under way the view
    // already names where it goes.
    const std::string page_url = entry.document.address;
    if (request->command.starts_with(page_api_prefix)) {
        FatalContextScope scope(FatalContext::page_command);
        handle_page_api(instance_of(*entry.app), window, page_url, request->command, request->arguments,
                        std::move(reply));
        return;
    }
    dispatch_command(entry, window, std::move(*request), std::move(reply), page_url);
}

void on_page_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
    auto& entry = *static_cast<WindowEntry*>(data);
    if (!entry.alive) return;
    std::string text = well_formed_message_text(message_text(result));
    auto envelope = read_bridge_envelope(text);
    if (!envelope) return;  // not from our page script: nothing to answer
    // A frame without our page script (a cross-origin or sandboxed iframe), or a
    // document the top frame no longer shows, can reach the handler too; its messages
    // must not pass for those of the document shown.
    if (!keys_equal(envelope->key, entry.document.key)) return;
    carry_out(entry, text, *envelope);
}

}  // namespace

Result<std::string> make_bridge_key() {
    std::array<unsigned char, 16> bytes{};
    if (auto filled = fill_random(bytes); !filled) return Unexpected(filled.error());
    return hex_text(bytes);
}

void install_page_bridge(WindowEntry& entry, WebKitUserContentManager* content) {
    webkit_user_content_manager_register_script_message_handler(content, handler_name);
    g_signal_connect(content, "script-message-received::quorvale",
                     G_CALLBACK((guarded<on_page_message, "page message">)), &entry);
    inject_page_script(content, entry.next_key);
}

void inject_page_script(WebKitUserContentManager* content, std::string_view bridge_key) {
    webkit_user_content_manager_remove_all_scripts(content);
    std::string source = page_init_script(bridge_key);
    Owned<WebKitUserScript, webkit_user_script_unref> script(
        webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
    webkit_user_content_manager_add_script(content, script.get());
}

}  // namespace framework::detail

namespace framework {

AppInstance command_app_handle(const CommandRequest& request) {
    return request.app_;
}

void answer_command(CommandReply reply, nlohmann::json value) {
    reply.settle("answer_command");
    (void)run_page_script(reply.window_, detail::callback_script(reply.success_callback_, value));
}

void reject_command(CommandReply reply, std::string error) {
    reply.settle("reject_command");
    (void)run_page_script(reply.window_,
                          detail::callback_script(reply.error_callback_, nlohmann::json(error)));
}

}  // namespace framework
