/*
 * Decides whether a desktop theme counts as dark from the desktop's dark preference and the
 * theme's name.
 */
#include "theme_rule.hpp"

#include <algorithm>

namespace framework::detail {

bool theme_is_dark(bool prefers_dark, std::string_view theme_name) {
    constexpr std::string_view dark_suffix = "-dark";
    if (prefers_dark) return true;
    if (theme_name.size() < dark_suffix.size()) return false;
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    std::string_view tail = theme_name.substr(theme_name.size() - dark_suffix.size());
    // Only the name's byte is lowered, since the suffix is already lower case: "Adwaita-DARK"
    // matches.
    return std::equal(tail.begin(), tail.end(), dark_suffix.begin(),
                      [&](char a, char b) { return lower(a) == b; });
}

}  // namespace framework::detail
