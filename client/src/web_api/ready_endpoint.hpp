#pragma once
#include <chrono>
#include <string>
#include <string_view>

namespace quorvale::web_api {

// Where the readiness wait connects, and how long a single receive may stay without a byte
// and a single send without handing one over.
struct ReadyEndpoint {
    std::string socket_address;  // parsed as an IPv4 socket address
    std::string host;            // Host of the WebSocket address
    std::string target;          // path of the WebSocket address
    std::chrono::milliseconds timeout;
};

// ws://127.0.0.1:4875/ready, where the local companion server announces that it is ready.
inline ReadyEndpoint companion_ready_endpoint() {
    return {.socket_address = "127.0.0.1:4875",
            .host = "127.0.0.1:4875",
            .target = "/ready",
            .timeout = std::chrono::seconds(10)};
}

// The whole content of the one text or binary message that means "ready", byte for byte.
inline constexpr std::string_view ready_message = "on_ready";

// Messages above this size fail the read; the readiness message is 8 bytes, so this only
// bounds what a faulty server can make the program buffer.
inline constexpr std::size_t largest_accepted_message = 1024 * 1024;

}  // namespace quorvale::web_api
