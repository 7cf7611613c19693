/*
 * Fills buffers from the kernel's getrandom call, writes bytes as hexadecimal text and builds
 * random UUIDs from 16 such bytes.
 */
#include "system_random.hpp"

#include <array>
#include <cerrno>
#include <cstring>

#include <sys/random.h>

namespace framework::detail {

Result<> fill_random(std::span<unsigned char> bytes) {
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        // getrandom may return fewer bytes than asked for, so the loop asks again for the rest; an
        // interrupted call is retried.
        ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            return fail(std::string("cannot read the system's random source: ") + std::strerror(errno));
        }
        filled += static_cast<std::size_t>(got);
    }
    return {};
}

std::string hex_text(std::span<const unsigned char> bytes) {
    constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (unsigned char byte : bytes) {
        text += digits[byte >> 4];
        text += digits[byte & 0x0f];
    }
    return text;
}

Result<std::string> random_uuid() {
    std::array<unsigned char, 16> bytes{};
    if (auto filled = fill_random(bytes); !filled) return Unexpected(filled.error());
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);  // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);  // RFC 4122 variant
    std::string digits = hex_text(bytes);
    // The 32 hex digits are grouped 8-4-4-4-12 with four dashes, 36 characters in all; byte 6
    // becomes the first digit of the third group.
    return digits.substr(0, 8) + "-" + digits.substr(8, 4) + "-" + digits.substr(12, 4) + "-" +
           digits.substr(16, 4) + "-" + digits.substr(20);
}

}  // namespace framework::detail
