#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace embed_assets {

// Brotli (RFC 7932) at the highest quality and the largest standard window, so the stream
// decodes with any conforming decoder.
std::vector<std::uint8_t> compress_brotli(std::span<const std::uint8_t> input);

}  // namespace embed_assets
