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

void dispatch_command(WindowEntry& entry, BridgeMessage message, std::string_view page_url) {
    App& app = *entry.app;
    WindowRef window = HandleAccess::window_ref(entry.shared_from_this());
    CommandReply reply(window, message.success_callback, message.error_callback);
    if (auto allowed = check_remote_origin(app.context.security, entry.label, page_url); !allowed) {
        reject_command(std::move(reply), allowed.error().description);
        return;
    }
    CommandRequest request(std::move(message.command), std::move(message.arguments), window, instance_of(app),
                           std::move(reply));
    // A fatal failure inside the application's handler aborts at once.
    FatalContextScope scope(FatalContext::page_command);
    run_guarded([&] { app.command_handler(std::move(request)); }, "page command");
}

void on_page_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
    auto& entry = *static_cast<WindowEntry*>(data);
    if (!entry.alive) return;
    auto message = parse_bridge_message(message_text(result));
    if (!message) return;  // not from our page script: nothing to answer
    // A frame without our page script (a cross-origin or sandboxed iframe) can reach
    // the handler too; its messages must not pass for the top page's.
    if (!keys_equal(message->key, entry.bridge_key)) return;
    const char* address = webkit_web_view_get_uri(entry.view);
    std::string page_url = address != nullptr ? address : "";
    if (message->command.starts_with(page_api_prefix)) {
        WindowRef window = HandleAccess::window_ref(entry.shared_from_this());
        CommandReply reply(window, message->success_callback, message->error_callback);
        FatalContextScope scope(FatalContext::page_command);
        handle_page_api(instance_of(*entry.app), window, message->command, message->arguments,
                        std::move(reply));
        return;
    }
    dispatch_command(entry, std::move(*message), page_url);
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
    std::string source = page_init_script(entry.bridge_key);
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
