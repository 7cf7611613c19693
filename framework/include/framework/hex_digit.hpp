#pragma once
#include <optional>

namespace framework {

// '0' to '9', 'A' to 'F' and 'a' to 'f'; none for any other character.
constexpr std::optional<unsigned> hex_digit_value(char c) {
    if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
    if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
    return std::nullopt;
}

}  // namespace framework
