#pragma once
// The texts that cross the page bridge: messages from the page script, answers to it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "framework/error.hpp"

namespace framework::detail {

inline constexpr std::string_view page_api_prefix = "__api:";

// Far beyond what any request of the page script nests or carries; a message past either
// is never turned into a value.
inline constexpr std::size_t bridge_max_depth = 512;
inline constexpr std::size_t bridge_max_size = 16 * 1024 * 1024;

// What is read of a message before its key is checked: nothing of it is kept as a value.
struct BridgeEnvelope {
    std::string key;  // as the page script sent it (empty when absent or no text)
    std::uint64_t success_callback = 0;
    std::uint64_t error_callback = 0;
    bool over_limit = false;  // nested deeper than bridge_max_depth or longer than bridge_max_size
};

// The first members of a message of the page script, which writes them before any other:
// {"key": text, "success": uint, "error": uint, ...}
struct BridgeHead {
    std::string key;
    std::uint64_t success_callback = 0;
    std::uint64_t error_callback = 0;
};

// How much of a message's start is read for its head: the page script's head is well within.
inline constexpr std::size_t bridge_head_length = 256;

// Reads the head from the start of a message (the start may end anywhere, even inside a
// member): reads nothing past the error callback id, and fails when the first three members
// are not the key, the success and the error callback ids, in this order.
Result<BridgeHead> read_bridge_head(std::string_view start);

// The request a message with a valid key carries.
struct BridgeRequest {
    std::string command;
    nlohmann::json arguments;
};

// The message text with every byte that starts no valid UTF-8 sequence and every \u escape
// of an unpaired UTF-16 surrogate replaced by U+FFFD, so that a page's stray surrogate
// changes a character rather than losing the request.
std::string well_formed_message_text(std::string_view text);

// {cmd: text, args: any, success: uint, error: uint, key: text}, read without building any
// value and without recursion, whatever its depth: fails when the text is no JSON object or
// lacks either callback id (nothing could answer it).
Result<BridgeEnvelope> read_bridge_envelope(std::string_view text);

// The command and arguments (absent means {}) of a message within the limits.
Result<BridgeRequest> parse_bridge_request(std::string_view text);

// The script that settles the page's callback with the value:
// window.__QUORVALE_CB__(<id>, <compact JSON>)
std::string callback_script(std::uint64_t callback, const nlohmann::json& value);

}  // namespace framework::detail
