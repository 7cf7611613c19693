/*
 * Converts UTF-16 text to UTF-8, failing with nullopt on any surrogate that is not part of a
 * high-then-low pair. Each unit, or each joined pair, becomes one code point, which is written as
 * one to four bytes.
 */
#include "api/utf16_to_utf8.hpp"

namespace quorvale::api {
namespace {

bool is_high_surrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool is_low_surrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

void append_utf8(std::string& out, char32_t code_point) {
    const auto byte = [&out](char32_t value) { out += static_cast<char>(value); };
    // The byte count follows the code point's range: U+00E9 gives 0xC3 0xA9, and anything from
    // 0x10000 up takes four bytes.
    if (code_point < 0x80) {
        byte(code_point);
    } else if (code_point < 0x800) {
        byte(0xC0 | code_point >> 6);
        byte(0x80 | (code_point & 0x3F));
    } else if (code_point < 0x10000) {
        byte(0xE0 | code_point >> 12);
        byte(0x80 | (code_point >> 6 & 0x3F));
        byte(0x80 | (code_point & 0x3F));
    } else {
        byte(0xF0 | code_point >> 18);
        byte(0x80 | (code_point >> 12 & 0x3F));
        byte(0x80 | (code_point >> 6 & 0x3F));
        byte(0x80 | (code_point & 0x3F));
    }
}

}  // namespace

std::optional<std::string> utf8_from_utf16(std::u16string_view text) {
    std::string out;
    // Every unit yields at least one byte, so this is only a lower bound.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (is_low_surrogate(unit)) return std::nullopt;
        if (!is_high_surrogate(unit)) {
            append_utf8(out, unit);
            continue;
        }
        // A high surrogate at the end of the text, or one followed by anything but a low
        // surrogate, is rejected.
        if (i + 1 == text.size() || !is_low_surrogate(text[i + 1])) return std::nullopt;
        const char32_t low = text[++i];
        // The pair D83D, DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        append_utf8(out, 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (low - 0xDC00));
    }
    return out;
}

}  // namespace quorvale::api
