#pragma once
// The labels of the program's two windows: the definition creates them under these names,
// and every step that looks a window up uses the same ones.
#include <string_view>

namespace quorvale {

inline constexpr std::string_view main_window_label = "main";
inline constexpr std::string_view splash_window_label = "splash";

}  // namespace quorvale
