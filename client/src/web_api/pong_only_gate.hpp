#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>

namespace quorvale::web_api {

// Follows the WebSocket frames a client writes, one frame boundary to the next, and tells
// which bytes belong to a pong. Once the handshake is done the readiness link lets nothing
// else leave, so that the close frames the WebSocket client would send on its own (in
// answer to the server's close, or when it fails the connection) are never sent.
class PongOnlyGate {
  public:
    struct Step {
        std::size_t size;  // bytes of the current frame among those offered
        bool passes;       // they belong to a pong frame
    };

    // For the next bytes to be written (`size` of them at `data`): how many belong to the
    // current frame and whether they may leave. At a frame boundary the whole frame header
    // must be among them; none when it is not, or when it announces an impossible length.
    std::optional<Step> next(const void* data, std::size_t size);
    // `count` bytes of the current frame were written or dropped.
    void consumed(std::size_t count) { frame_left_ -= count; }

  private:
    std::uint64_t frame_left_ = 0;
    bool passes_ = false;
};

}  // namespace quorvale::web_api
