// Handles onto the running application.
#include "../app_access.hpp"

#include "app_state.hpp"
#include "framework/paths.hpp"

namespace framework {

const StateStore& AppInstance::state() const {
    return app_->state;
}

// The copy refers to the same application as the original.
AppInstance clone_app_handle(const AppInstance& app) {
    return AppInstance(app.app());
}

// The paths depend only on the executable's folder, never on the instance passed.
AppPaths app_paths(const AppInstance&) {
    return AppPaths(executable_folder());
}

}  // namespace framework

namespace framework::detail {

AppInstance instance_of(App& app) {
    // shared_from_this requires the App to be owned by a shared_ptr already, as run_app's is.
    return AppInstance(app.shared_from_this());
}

const AppContext& app_context_of(const AppInstance& app) {
    return app.app()->context;
}

std::vector<WindowRef> all_windows(const AppInstance& app) {
    std::vector<WindowRef> windows;
    // One WindowRef for each entry of the window registry, in the registry's order.
    for (auto& entry : app.app()->windows.all()) windows.emplace_back(std::move(entry));
    return windows;
}

}  // namespace framework::detail
