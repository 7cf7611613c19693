#pragma once
// Percent-decoding: every '%' followed by two hexadecimal digits becomes the byte they
// denote, in one pass; everything else, malformed escapes included, is copied unchanged, and
// decoded bytes are never decoded again.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "framework/expected.hpp"

namespace framework {

// Either the caller's own bytes (nothing was decoded, nothing copied) or a new buffer of the
// decoded bytes, which never holds more bytes than the input had.
using DecodedBytes = std::variant<std::string_view, std::string>;

// Without any '%' the input itself comes back; with one, a buffer of exactly the input's
// length is allocated once and never grows.
DecodedBytes percent_decode_bytes(std::string_view input);

// The decoded bytes were not UTF-8. Owns them, and says where the first fault is.
struct Utf8Error {
    std::string bytes;
    std::size_t valid_up_to = 0;                // length of the longest valid prefix
    std::optional<std::size_t> invalid_length;  // 1 to 3; none when the bytes end mid-sequence
};

// A text: the input itself, or the decoded buffer taken over as text without a copy.
using DecodedText = std::variant<std::string_view, std::string>;

// percent_decode_bytes, then one UTF-8 check (framework/utf8.hpp) of a new buffer. The
// input itself is not checked again: it was text already.
Expected<DecodedText, Utf8Error> percent_decode_text(std::string_view input);

// The bytes of either form, without a copy.
std::string_view bytes_of(const DecodedBytes& decoded);
inline std::string_view text_of(const DecodedText& decoded) {
    return bytes_of(decoded);
}

// "invalid utf-8 sequence of 1 bytes from index 0", "incomplete utf-8 byte sequence from index 2".
std::string describe(const Utf8Error& error);

}  // namespace framework
