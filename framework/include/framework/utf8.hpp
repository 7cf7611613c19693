#pragma once
// UTF-8 as RFC 3629 defines it: no overlong forms, no UTF-16 surrogates (U+D800 to U+DFFF),
// nothing above U+10FFFF, no sequence cut short.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace framework {

// The first fault: the length of the valid prefix and of the invalid sequence, which is
// none when the bytes end inside a sequence. The invalid sequence is the lead byte and the
// bytes after it that could still have continued it (1 to 3 bytes).
struct Utf8Fault {
    std::size_t valid_up_to = 0;
    std::optional<std::size_t> invalid_length;
};

// None when the bytes are valid UTF-8 throughout.
std::optional<Utf8Fault> find_utf8_fault(std::string_view bytes);

enum class Utf8Replacement {
    per_sequence,  // one U+FFFD for each invalid sequence (the practice Unicode recommends)
    per_byte,      // one U+FFFD for each byte of an invalid sequence
};

// Replaces every invalid sequence, and a sequence cut short by the end, with U+FFFD, so the
// result is always valid UTF-8.
std::string to_valid_utf8(std::string_view bytes,
                          Utf8Replacement replacement = Utf8Replacement::per_sequence);

// Appends the UTF-8 form of a code point (at most U+10FFFF).
void append_utf8(std::string& out, char32_t code_point);

// The two halves of a UTF-16 surrogate pair, which stand for no character alone.
constexpr bool is_high_surrogate(char32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
constexpr bool is_low_surrogate(char32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}
constexpr char32_t surrogate_pair_code_point(char32_t high, char32_t low) {
    return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}

// Removal of one whole character from either end of a text; nothing happens to an empty
// text.
void drop_first_character(std::string& text);
void drop_last_character(std::string& text);

}  // namespace framework
