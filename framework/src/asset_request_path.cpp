#include "asset_request_path.hpp"

#include <cstdint>
#include <optional>

namespace framework::detail {

namespace {

std::optional<unsigned> hex_value(char c) {
    if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
    return std::nullopt;
}

constexpr std::string_view replacement_character = "\xEF\xBF\xBD";

bool is_continuation(std::uint8_t byte) {
    return (byte & 0xC0) == 0x80;
}

// Length of the well-formed sequence starting at `at`, or of the maximal ill-formed part to
// replace (at least 1), with `valid` telling which.
std::size_t next_sequence(std::string_view bytes, std::size_t at, bool& valid) {
    auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
    std::uint8_t lead = byte(at);
    valid = false;
    if (lead < 0x80) {
        valid = true;
        return 1;
    }
    std::size_t length = 0;
    std::uint8_t second_low = 0x80, second_high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) second_low = 0xA0;   // no overlong forms
        if (lead == 0xED) second_high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) second_low = 0x90;   // no overlong forms
        if (lead == 0xF4) second_high = 0x8F;  // nothing above U+10FFFF
    } else {
        return 1;
    }
    std::size_t i = 1;
    for (; i < length && at + i < bytes.size(); ++i) {
        std::uint8_t b = byte(at + i);
        bool fits = i == 1 ? (b >= second_low && b <= second_high) : is_continuation(b);
        if (!fits) return i;
    }
    valid = i == length;
    return i;
}

}  // namespace

std::string percent_decode_bytes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            auto high = hex_value(text[i + 1]);
            auto low = hex_value(text[i + 2]);
            if (high && low) {
                out += static_cast<char>(*high * 16 + *low);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

std::string to_valid_utf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        bool valid = false;
        std::size_t length = next_sequence(bytes, at, valid);
        if (valid) {
            out.append(bytes.substr(at, length));
        } else {
            out.append(replacement_character);
        }
        at += length;
    }
    return out;
}

std::string asset_path_of_request(std::string_view path_and_more) {
    std::string_view path = path_and_more.substr(0, path_and_more.find_first_of("?#"));
    if (path.ends_with('/')) path.remove_suffix(1);
    std::string decoded = to_valid_utf8(percent_decode_bytes(path));
    if (decoded.empty()) return "index.html";
    if (decoded.starts_with('/')) decoded.erase(0, 1);
    return decoded;
}

}  // namespace framework::detail
