/*
 * Compresses a buffer in one call into an output sized for the worst case, then trims it to the
 * bytes written.
 */
#include "compress.hpp"

#include <brotli/encode.h>

#include <stdexcept>

namespace embed_assets {

std::vector<std::uint8_t> compress_brotli(std::span<const std::uint8_t> input) {
    // A bound of 0 means the input is too large to bound.
    std::size_t capacity = BrotliEncoderMaxCompressedSize(input.size());
    if (capacity == 0) throw std::runtime_error("input too large to compress");
    std::vector<std::uint8_t> output(capacity);
    // written goes in as the capacity and comes back as the compressed length.
    std::size_t written = output.size();
    if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_MAX_WINDOW_BITS, BROTLI_MODE_GENERIC, input.size(),
                               input.data(), &written, output.data())) {
        throw std::runtime_error("Brotli compression failed");
    }
    output.resize(written);
    return output;
}

}  // namespace embed_assets
