#pragma once
#include <cstddef>
#include <optional>
#include <string_view>

namespace framework::detail {

// Offset of the first byte that starts no valid UTF-8 sequence (RFC 3629), or none.
std::optional<std::size_t> first_invalid_utf8(std::string_view bytes);

}  // namespace framework::detail
