#pragma once
#include <functional>
#include <string_view>

#include "web_api/ready_endpoint.hpp"

namespace quorvale::web_api {

// How one readiness wait ended.
enum class ReadyOutcome {
    connect_failed,    // no connection was opened; a line was printed
    handshake_failed,  // the WebSocket client closed the stream; a line was printed
    ready,             // "on_ready" arrived, `reveal` ran, the connection was reset
    closed_by_server,  // a close frame arrived; the connection was reset, nothing printed
    read_failed,       // a line was printed, the connection was reset
};

struct ReadyWaitHooks {
    // Runs on "on_ready", while the connection is still open. Should it throw, the
    // connection is closed in the ordinary way and the exception goes on.
    std::function<void()> reveal;
    // Prints one line on standard output.
    std::function<void(std::string_view)> print_line;
};

// One connect to `endpoint`, the WebSocket handshake, then whole messages one at a time
// until "on_ready", a close frame or a read error. Blocks the calling thread all along.
ReadyOutcome wait_for_ready_message(const ReadyEndpoint& endpoint, const ReadyWaitHooks& hooks);

}  // namespace quorvale::web_api
