// For every input: decoding never grows the input; without a '%' the input itself comes back;
// the result matches a plain byte-by-byte decoder; fully escaped decoded bytes decode back to
// themselves; and the UTF-8 verdict matches a code-point decoder.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "framework/percent_decode.hpp"

namespace {

using namespace framework;

[[noreturn]] void violated(const char* what) {
    std::fprintf(stderr, "invariant violated: %s\n", what);
    std::abort();
}

int hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string plain_decode(std::string_view in) {
    std::string out;
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i] == '%' && i + 2 < in.size() && hex(in[i + 1]) >= 0 && hex(in[i + 2]) >= 0) {
            out += static_cast<char>(hex(in[i + 1]) * 16 + hex(in[i + 2]));
            i += 2;
        } else {
            out += in[i];
        }
    }
    return out;
}

std::string escape_every_byte(std::string_view bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        out += '%';
        out += digits[byte >> 4];
        out += digits[byte & 0xF];
    }
    return out;
}

// Whether bytes are UTF-8 by decoding each code point and checking its value and length.
bool is_utf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        std::size_t length = lead < 0x80           ? 1
                             : (lead >> 5) == 0x6  ? 2
                             : (lead >> 4) == 0xE  ? 3
                             : (lead >> 3) == 0x1E ? 4
                                                   : 0;
        if (length == 0 || i + length > bytes.size()) return false;
        std::uint32_t code_point = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto byte = static_cast<unsigned char>(bytes[i + k]);
            if ((byte & 0xC0) != 0x80) return false;
            code_point = (code_point << 6) | (byte & 0x3F);
        }
        const std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code_point < smallest[length] || code_point > 0x10FFFF) return false;
        if (code_point >= 0xD800 && code_point <= 0xDFFF) return false;
        i += length;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const DecodedBytes decoded = percent_decode_bytes(input);
    const std::string_view bytes = bytes_of(decoded);

    if (bytes.size() > input.size()) violated("decoding grew the input");
    if (input.find('%') == std::string_view::npos) {
        if (!std::holds_alternative<std::string_view>(decoded) || bytes.data() != input.data() ||
            bytes.size() != input.size()) {
            violated("an input without '%' did not come back as itself");
        }
    } else if (!std::holds_alternative<std::string>(decoded)) {
        violated("an input with '%' gave no new buffer");
    }
    if (bytes != plain_decode(input)) violated("differs from the plain decoder");

    const std::string escaped = escape_every_byte(bytes);
    if (bytes_of(percent_decode_bytes(escaped)) != bytes) violated("escaped bytes do not decode back");

    const auto text = percent_decode_text(input);
    if (std::holds_alternative<std::string_view>(decoded)) {
        if (!text || text_of(*text).data() != input.data())
            violated("the input itself was not handed back as text");
        return 0;
    }
    const bool valid = is_utf8(bytes);
    if (valid != text.has_value()) violated("UTF-8 verdict differs from the code-point decoder");
    if (text) {
        if (text_of(*text) != bytes) violated("the text differs from the decoded bytes");
    } else {
        const Utf8Error& error = text.error();
        if (error.bytes != bytes) violated("the error does not own the decoded bytes");
        if (error.valid_up_to > bytes.size() || !is_utf8(bytes.substr(0, error.valid_up_to))) {
            violated("the valid prefix is not valid");
        }
        if (error.invalid_length) {
            if (*error.invalid_length < 1 || *error.invalid_length > 3 ||
                error.valid_up_to + *error.invalid_length > bytes.size()) {
                violated("the invalid sequence's length is out of range");
            }
        } else if (bytes.size() - error.valid_up_to > 3) {
            violated("a sequence cut short by the end is longer than three bytes");
        }
    }
    return 0;
}
