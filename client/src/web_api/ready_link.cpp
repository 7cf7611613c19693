#include "web_api/ready_link.hpp"

#include <optional>
#include <string_view>

#include "common/window_labels.hpp"
#include "framework/fatal.hpp"
#include "framework/paths.hpp"
#include "framework/window.hpp"
#include "web_api/ready_wait.hpp"

namespace quorvale::web_api {

bool wait_for_backend_ready(framework::AppInstance app, bool maximized) {
    const ReadyWaitHooks hooks{
        .reveal = [&app, maximized] { show_main_window(app, maximized); },
        // Standard output may reach nobody; a failed print changes nothing.
        .print_line = [](std::string_view line) { (void)framework::print_line(line); },
    };
    return wait_for_ready_message(companion_ready_endpoint(), hooks) == ReadyOutcome::ready;
}

void show_main_window(const framework::AppInstance& app, bool maximized) {
    const std::optional<framework::WindowRef> main_window = framework::find_window(app, main_window_label);
    const std::optional<framework::WindowRef> splash_window =
        framework::find_window(app, splash_window_label);
    if (!main_window) framework::report_fatal("find_window(\"main\") found no window");

    // The user may have closed the splash already; "main" is revealed all the same.
    if (splash_window) (void)framework::close_window(*splash_window);
    (void)framework::show_window(*main_window);
    if (maximized) framework::expect_ok(framework::maximize_window(*main_window), "maximize_window");
}

}  // namespace quorvale::web_api
