#pragma once
// The texts that cross the page bridge: messages from the page script, answers to it.
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "framework/error.hpp"

namespace framework::detail {

struct BridgeMessage {
    std::string command;
    nlohmann::json arguments;
    std::uint64_t success_callback = 0;
    std::uint64_t error_callback = 0;
    std::string key;  // the view's bridge key, as the page script sent it (empty when absent)
};

inline constexpr std::string_view page_api_prefix = "__api:";

// {cmd: text, args: any (absent means {}), success: uint, error: uint, key: text}
Result<BridgeMessage> parse_bridge_message(std::string_view text);

// The script that settles the page's callback with the value:
// window.__QUORVALE_CB__(<id>, <compact JSON>)
std::string callback_script(std::uint64_t callback, const nlohmann::json& value);

}  // namespace framework::detail
