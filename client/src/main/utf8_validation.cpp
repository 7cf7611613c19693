#include "utf8_validation.hpp"

namespace quorvale {
namespace {
bool is_continuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}
}  // namespace

std::optional<Utf8Fault> find_utf8_fault(std::string_view bytes) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char lead = data[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // The first byte that cannot continue the sequence ends it: the invalid part is what
        // came before that byte, counted from the lead.
        std::size_t width;
        unsigned char second_low = 0x80, second_high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            width = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            width = 3;
            if (lead == 0xE0) second_low = 0xA0;   // overlong forms
            if (lead == 0xED) second_high = 0x9F;  // UTF-16 surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            width = 4;
            if (lead == 0xF0) second_low = 0x90;   // overlong forms
            if (lead == 0xF4) second_high = 0x8F;  // above U+10FFFF
        } else {
            return Utf8Fault{i, 1};  // a continuation byte, C0, C1 or F5 to FF
        }
        for (std::size_t k = 1; k < width; ++k) {
            if (i + k >= n) return Utf8Fault{i, std::nullopt};
            const unsigned char byte = data[i + k];
            const bool fits = k == 1 ? (byte >= second_low && byte <= second_high) : is_continuation(byte);
            if (!fits) return Utf8Fault{i, k};
        }
        i += width;
    }
    return std::nullopt;
}

}  // namespace quorvale
