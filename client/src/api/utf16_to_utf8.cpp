#include "api/utf16_to_utf8.hpp"

#include "framework/utf8.hpp"

namespace quorvale::api {

using framework::append_utf8;
using framework::is_high_surrogate;
using framework::is_low_surrogate;

std::optional<std::string> utf8_from_utf16(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (is_low_surrogate(unit)) return std::nullopt;
        if (!is_high_surrogate(unit)) {
            append_utf8(out, unit);
            continue;
        }
        if (i + 1 == text.size() || !is_low_surrogate(text[i + 1])) return std::nullopt;
        const char32_t low = text[++i];
        append_utf8(out, framework::surrogate_pair_code_point(unit, low));
    }
    return out;
}

}  // namespace quorvale::api
