#pragma once
// Files dropped onto a web view, taken by the framework and reported as window events.
#include "window_entry.hpp"

namespace framework::detail {

// From now on file drops on the window's web view no longer reach the page.
void take_file_drops(WindowEntry& entry);

}  // namespace framework::detail
