#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace quorvale::api {

// The UTF-8 form of well-formed UTF-16 text, or none when it holds an unpaired surrogate.
std::optional<std::string> utf8_from_utf16(std::u16string_view text);

}  // namespace quorvale::api
