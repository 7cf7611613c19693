#include "page_bridge.hpp"

#include <array>
#include <optional>
#include <string>

#include "../backend.hpp"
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

using JscValuePtr = GObjectPtr<JSCValue>;

// Calls a small function of the message's own script context on the message: a string's
// length and a slice of it are read there, without converting the whole text.
JscValuePtr call_in_context(JSCValue* message, const char* function_source) {
    JscValuePtr function = adopt(jsc_context_evaluate(jsc_value_get_context(message), function_source, -1));
    if (!function || !jsc_value_is_function(function.get())) return nullptr;
    return adopt(jsc_value_function_call(function.get(), JSC_TYPE_VALUE, message, G_TYPE_NONE));
}

std::string jsc_text(JSCValue* value) {
    if (value == nullptr || !jsc_value_is_string(value)) return {};
    GCharPtr text(jsc_value_to_string(value));
    return text ? std::string(text.get()) : std::string();
}

// The message's length in UTF-16 code units (what the page's string holds).
std::optional<double> message_length(JSCValue* message) {
    JscValuePtr length = call_in_context(message, "(function (s) { return s.length; })");
    if (!length || !jsc_value_is_number(length.get())) return std::nullopt;
    return jsc_value_to_double(length.get());
}

std::string message_start(JSCValue* message) {
    static const std::string slice =
        "(function (s) { return s.slice(0, " + std::to_string(bridge_head_length) + "); })";
    JscValuePtr start = call_in_context(message, slice.c_str());
    return jsc_text(start.get());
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

constexpr const char* over_limit_text = "the request is nested too deeply or is too long for the page bridge";

// From here on the message came from the document shown, and gets exactly one answer.
void carry_out(WindowEntry& entry, const BridgeDocument& document, JSCValue* message, const BridgeHead& head,
               bool over_size) {
    WindowRef window = HandleAccess::window_ref(entry.shared_from_this());
    CommandReply reply(window, document.generation, head.success_callback, head.error_callback);
    if (over_size) {
        reject_command(std::move(reply), over_limit_text);
        return;
    }
    std::string text = well_formed_message_text(jsc_text(message));
    auto envelope = read_bridge_envelope(text);
    if (!envelope) {
        reject_command(std::move(reply), envelope.error().description);
        return;
    }
    if (envelope->over_limit) {
        reject_command(std::move(reply), over_limit_text);
        return;
    }
    auto request = parse_bridge_request(text);
    if (!request) {
        reject_command(std::move(reply), request.error().description);
        return;
    }
    // The document's own address, not the view's: while a new load is under way the view
    // already names where it goes.
    const std::string page_url = document.address;
    if (request->command.starts_with(page_api_prefix)) {
        FatalContextScope scope(FatalContext::page_command);
        handle_page_api(instance_of(*entry.app), window, document.generation, page_url, request->command,
                        request->arguments, std::move(reply));
        return;
    }
    dispatch_command(entry, window, std::move(*request), std::move(reply), page_url);
}

void on_page_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
    auto& entry = *static_cast<WindowEntry*>(data);
    if (!entry.alive) return;
    JSCValue* message = webkit_javascript_result_get_js_value(result);
    if (message == nullptr || !jsc_value_is_string(message)) return;
    // Nothing of ours reads more than the length and the start of a message before its key
    // has been checked: a frame without the key costs the loop next to nothing, however long
    // its message.
    const std::optional<double> length = message_length(message);
    if (!length) return;
    auto head = read_bridge_head(well_formed_message_text(message_start(message)));
    if (!head) return;  // not from our page script: nothing to answer
    // A frame without our page script (a cross-origin or sandboxed iframe), or a document
    // the top frame no longer shows, can reach the handler too; its messages must not pass
    // for those of the document shown.
    const BridgeDocument* document = entry.documents.accept(head->key);
    if (document == nullptr) return;
    // Each UTF-16 unit is at least one byte of the text: a message past the cap in units is
    // past it in bytes, and is refused unconverted.
    carry_out(entry, *document, message, *head, *length > static_cast<double>(bridge_max_size));
}

}  // namespace

Result<std::string> make_bridge_key() {
    std::array<unsigned char, 16> bytes{};
    if (auto filled = fill_random(bytes); !filled) return Unexpected(filled.error());
    return hex_text(bytes);
}

void install_page_bridge(WindowEntry& entry, WebKitUserContentManager* content) {
    webkit_user_content_manager_register_script_message_handler(content, handler_name);
    entry.signals.connect(content, "script-message-received::quorvale",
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
    (void)detail::run_document_script(reply.window_, reply.document_,
                                      detail::callback_script(reply.success_callback_, value));
}

void reject_command(CommandReply reply, std::string error) {
    reply.settle("reject_command");
    (void)detail::run_document_script(reply.window_, reply.document_,
                                      detail::callback_script(reply.error_callback_, nlohmann::json(error)));
}

}  // namespace framework
