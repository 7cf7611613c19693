#pragma once
#include <cstddef>
#include <optional>
#include <string_view>

namespace quorvale {

// The first UTF-8 fault (RFC 3629: no overlong forms, no surrogates, nothing above
// U+10FFFF, no sequence cut short): the length of the valid prefix and of the invalid
// sequence, which is none when the bytes end inside a sequence.
struct Utf8Fault {
    std::size_t valid_up_to = 0;
    std::optional<std::size_t> invalid_length;
};

// None when the bytes are valid UTF-8 throughout.
std::optional<Utf8Fault> find_utf8_fault(std::string_view bytes);

}  // namespace quorvale
