/*
 * Parses each frame header the writer offers to learn the frame's total length and whether it is a
 * pong, then counts bytes down to the next frame boundary.
 */
#include "web_api/pong_only_gate.hpp"

#include <algorithm>
#include <limits>

namespace quorvale::web_api {
namespace {

constexpr std::uint8_t pong_opcode = 0x0a;

}  // namespace

std::optional<PongOnlyGate::Step> PongOnlyGate::next(const void* data, std::size_t size) {
    // A header is parsed only at a boundary; inside a frame the stored length and verdict are
    // reused.
    if (frame_left_ == 0 && size > 0) {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        if (size < 2) return std::nullopt;
        const std::uint8_t length_code = bytes[1] & 0x7f;
        // Length code 126 announces a 16-bit length and 127 a 64-bit one, both big-endian after
        // the first two bytes.
        const std::size_t extended = length_code == 126 ? 2 : length_code == 127 ? 8 : 0;
        const std::size_t mask_key = (bytes[1] & 0x80) != 0 ? 4 : 0;
        // For example, a masked pong with no payload (0x8a 0x80) has header 2 + 0 + 4 = 6, so
        // frame_left_ becomes 6.
        const std::size_t header = 2 + extended + mask_key;
        if (size < header) return std::nullopt;
        std::uint64_t payload = length_code;
        if (extended > 0) {
            payload = 0;
            for (std::size_t i = 0; i < extended; ++i) payload = payload << 8 | bytes[2 + i];
        }
        // Keeps header + payload from wrapping around.
        if (payload > std::numeric_limits<std::uint64_t>::max() - header) return std::nullopt;
        frame_left_ = header + payload;
        // The low four bits of the first byte are the opcode.
        passes_ = (bytes[0] & 0x0f) == pong_opcode;
    }
    // Capped at what is left of the frame: 20 bytes offered with 6 left gives 6.
    return Step{.size = static_cast<std::size_t>(std::min<std::uint64_t>(size, frame_left_)),
                .passes = passes_};
}

}  // namespace quorvale::web_api
