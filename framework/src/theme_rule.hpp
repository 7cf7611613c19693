#pragma once
#include <string_view>

namespace framework::detail {

// The one rule for a dark desktop theme, for the page API's theme query and the theme
// events alike: the desktop asks applications to prefer a dark variant, or the theme's name
// ends in "-dark" (letter case ignored, as in "Adwaita-dark").
bool theme_is_dark(bool prefers_dark, std::string_view theme_name);

}  // namespace framework::detail
