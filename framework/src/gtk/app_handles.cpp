// Handles onto the running application.
#include "../backend.hpp"
#include "../handle_access.hpp"
#include "app_state.hpp"

namespace framework {

const StateStore& AppInstance::state() const {
    return app_->state;
}

}  // namespace framework

namespace framework::detail {

AppInstance instance_of(App& app) {
    // As with any shared_from_this, the App must already be owned by a shared_ptr.
    return HandleAccess::instance(app.shared_from_this());
}

const AppContext& app_context_of(const AppInstance& app) {
    return HandleAccess::app(app)->context;
}

std::vector<WindowRef> all_windows(const AppInstance& app) {
    std::vector<WindowRef> windows;
    // Each registry entry is turned into a WindowRef through HandleAccess, in the registry's
    // order.
    for (auto& entry : HandleAccess::app(app)->windows.all())
        windows.push_back(HandleAccess::window_ref(std::move(entry)));
    return windows;
}

}  // namespace framework::detail
