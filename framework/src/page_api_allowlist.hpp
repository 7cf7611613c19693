#pragma once
#include <string_view>

#include "framework/context.hpp"
#include "framework/error.hpp"

namespace framework::detail {

// The page-API features this framework can carry out.
enum class PageApiFeature {
    app_version,
    app_name,
    framework_version,
    window_scale_factor,
    window_inner_position,
    window_outer_position,
    window_inner_size,
    window_outer_size,
    window_is_fullscreen,
    window_is_minimized,
    window_is_maximized,
    window_is_focused,
    window_is_decorated,
    window_is_resizable,
    window_is_maximizable,
    window_is_minimizable,
    window_is_closable,
    window_is_visible,
    window_title,
    window_current_monitor,
    window_primary_monitor,
    window_available_monitors,
    window_theme,
    window_toggle_devtools,
    shell_open,
    event_listen,
    event_unlisten,
    event_emit,
    cli_matches,
    notification_request_permission,
    notification_is_permission_granted,
};

// Looks "module.feature" up in the allowlist: the feature to carry out, or the refusal
// text for a disabled feature, an operation the page API never carries out, or a module
// it does not have.
Result<PageApiFeature> allowed_page_api_feature(const PageApiAllowlist& allowlist,
                                                std::string_view module_and_feature);

}  // namespace framework::detail
