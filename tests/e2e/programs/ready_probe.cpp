// The start-up task in a small program on the framework: "main" created hidden, "splash"
// shown, and the task spawned from the setup hook as the client does, so that tests see
// the readiness wait's reveal (or the fallback) on screen and its lines on standard output.
//
//   ready_probe [--maximized]    the task's `maximized` flag
#include <cstdio>
#include <string>
#include <string_view>

#include "common/window_labels.hpp"
#include "framework/app.hpp"
#include "framework/tasks.hpp"
#include "main/embedded_assets.hpp"
#include "main/start_up_task.hpp"
#include "probe_context.hpp"

namespace {

using namespace framework;

AppContext probe_context() {
    // Smaller than the screen, so that a maximized "main" is told apart by its size too.
    WindowSettings main_window =
        probe::probe_window("Ready probe", std::string(quorvale::main_window_label), "index.html", 640, 400);
    main_window.x = 40;
    main_window.y = 40;
    return probe::splash_and_hidden_main("Ready probe", std::move(main_window));
}

}  // namespace

int main(int argc, char** argv) {
    const bool maximized = argc > 1 && std::string_view(argv[1]) == "--maximized";
    AppBuilder builder = make_app_builder();
    set_setup_hook(builder, [maximized](AppInstance& app) -> Result<> {
        spawn_task(
            [task_app = clone_app_handle(app), maximized] { quorvale::start_up_task(task_app, maximized); });
        return {};
    });
    Error error = run_app(std::move(builder), probe_context());
    std::fprintf(stderr, "run_app failed: %s\n", error.description.c_str());
    return 101;
}
