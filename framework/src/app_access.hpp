#pragma once
// Framework-internal access to the running application, for the portable parts that need
// the definition or the window list. Implemented by the backend.
#include <vector>

#include "framework/app.hpp"
#include "framework/context.hpp"
#include "framework/window.hpp"

namespace framework::detail {

const AppContext& app_context_of(const AppInstance& app);
std::vector<WindowRef> all_windows(const AppInstance& app);

}  // namespace framework::detail
