#include "bridge_message.hpp"

namespace framework::detail {
namespace {

Result<std::uint64_t> callback_id(const nlohmann::json& message, const char* field) {
    auto found = message.find(field);
    if (found == message.end() || !found->is_number_unsigned()) {
        return fail(std::string("the page message has no callback id '") + field + "'");
    }
    return found->get<std::uint64_t>();
}

}  // namespace

Result<BridgeMessage> parse_bridge_message(std::string_view text) {
    nlohmann::json message = nlohmann::json::parse(text, nullptr, false);
    if (message.is_discarded() || !message.is_object()) return fail("the page message is not a JSON object");
    auto command = message.find("cmd");
    if (command == message.end() || !command->is_string()) return fail("the page message names no command");
    auto success = callback_id(message, "success");
    if (!success) return Unexpected(success.error());
    auto error = callback_id(message, "error");
    if (!error) return Unexpected(error.error());
    BridgeMessage parsed;
    parsed.command = command->get<std::string>();
    auto arguments = message.find("args");
    parsed.arguments = arguments != message.end() ? *arguments : nlohmann::json::object();
    parsed.success_callback = *success;
    parsed.error_callback = *error;
    // Checked by the bridge against the view's key; a message without one matches no view.
    if (auto key = message.find("key"); key != message.end() && key->is_string())
        parsed.key = key->get<std::string>();
    return parsed;
}

std::string callback_script(std::uint64_t callback, const nlohmann::json& value) {
    // Invalid UTF-8 inside a value becomes U+FFFD rather than breaking the answer.
    std::string json = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return "window.__QUORVALE_CB__(" + std::to_string(callback) + ", " + json + ")";
}

}  // namespace framework::detail
