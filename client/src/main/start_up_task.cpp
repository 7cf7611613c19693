#include "start_up_task.hpp"

#include <optional>
#include <string_view>

#include "common/window_labels.hpp"
#include "framework/fatal.hpp"
#include "framework/window.hpp"
#include "web_api/ready_link.hpp"

namespace quorvale {
namespace {

// Shows "main" before closing "splash", so that the program never has no window on
// screen; "main" keeps the size and place that the setup hook gave it.
void reveal_main_window_fallback(const framework::AppInstance& app) {
    const std::optional<framework::WindowRef> main_window = framework::find_window(app, main_window_label);
    const std::optional<framework::WindowRef> splash_window =
        framework::find_window(app, splash_window_label);
    if (!main_window) framework::report_fatal("find_window(\"main\") found no window");

    framework::expect_ok(framework::show_window(*main_window), "show_window");
    // The user may have closed the splash already; "main" is shown all the same.
    if (splash_window) framework::expect_ok(framework::close_window(*splash_window), "close_window");
}

}  // namespace

void start_up_task(framework::AppInstance app, bool maximized) {
    if (web_api::wait_for_backend_ready(framework::clone_app_handle(app), maximized)) return;
    reveal_main_window_fallback(app);
}

}  // namespace quorvale
