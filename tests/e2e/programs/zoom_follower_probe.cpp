// The zoom follower in a small program on the framework: one resizable window "main" (and a
// second window "other", so that a test can move the focus away), set up as the client does:
// the start zoom, the size channel, forward_resize on "main" and follow_zoom on a worker.
//
//   zoom_follower_probe <command-fifo>
//
// Standard output, one line each:
//   scale <s>                  the scale factor of "main" at set-up
//   start <w> <h>              the client size the start zoom was fitted to
//   ready                      set-up is done; the follower runs
//   event <what>               every event of "main", as the framework reports it
//   zoom <z>                   every change of the web view's zoom, in the order applied
//   current-zoom <z>           the answer to "query"
// Commands, one a line, from the fifo:
//   minimized                  hands forward_resize a resize to 0 x 0, as a minimized window
//                              reports it elsewhere (an X window cannot have a zero side)
//   query                      reads the web view's zoom on the event loop
#include <cstdio>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <variant>

#include "framework/app.hpp"
#include "framework/channel.hpp"
#include "framework/fatal.hpp"
#include "framework/tasks.hpp"
#include "framework/window.hpp"
#include "gtk/native_web_view.hpp"
#include "main/zoom.hpp"

namespace {

using namespace framework;

constexpr std::int32_t design_width = 1800;
constexpr std::int32_t design_height = 1020;

// Lines come from the event loop and the command thread; each is written whole and at once.
void say(const std::string& line) {
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

std::string number(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

std::string describe(const WindowEventInfo& event) {
    if (const auto* resized = std::get_if<window_event::Resized>(&event)) {
        return "resized " + std::to_string(resized->size.width) + " " + std::to_string(resized->size.height);
    }
    if (const auto* moved = std::get_if<window_event::Moved>(&event)) {
        return "moved " + std::to_string(moved->position.x) + " " + std::to_string(moved->position.y);
    }
    if (const auto* focused = std::get_if<window_event::Focused>(&event)) {
        return focused->focused ? "focused" : "unfocused";
    }
    if (std::holds_alternative<window_event::ScaleFactorChanged>(event)) return "scale-changed";
    if (std::holds_alternative<window_event::ThemeChanged>(event)) return "theme-changed";
    return "other";
}

WindowSettings probe_window(std::string label, double width, double height, double x) {
    WindowSettings window;
    window.label = label;
    window.page = "index.html";
    window.caption = "Zoom probe " + label;
    window.width = width;
    window.height = height;
    window.x = x;
    window.y = 30;
    return window;
}

AppContext probe_context() {
    AppContext context;
    context.package.product_name = "Zoom follower probe";
    context.identifier = "quorvale.client";
    context.window_settings = {probe_window("main", 900, 510, 20), probe_window("other", 200, 150, 1000)};
    return context;
}

void on_zoom_changed(GObject* view, GParamSpec*, gpointer) {
    say("zoom " + number(webkit_web_view_get_zoom_level(WEBKIT_WEB_VIEW(view))));
}

void serve_commands(std::string fifo_path, WindowRef main_window, std::shared_ptr<WindowListener> forward) {
    std::ifstream commands(fifo_path);
    std::string line;
    while (std::getline(commands, line)) {
        if (line == "minimized") {
            expect_ok(run_on_web_view(main_window,
                                      [forward](NativeWebView) {
                                          say("event resized 0 0 (handed over)");
                                          (*forward)(window_event::Resized{{0, 0}});
                                      }),
                      "run_on_web_view");
        } else if (line == "query") {
            expect_ok(run_on_web_view(main_window,
                                      [](NativeWebView view) {
                                          say("current-zoom " +
                                              number(expect_ok(read_web_view_zoom(web_view_controller(view)),
                                                               "read_web_view_zoom")));
                                      }),
                      "run_on_web_view");
        }
    }
}

Result<> set_up(AppInstance& app, const std::string& fifo_path) {
    auto found = find_window(app, "main");
    if (!found) report_fatal("the window \"main\" does not exist");
    WindowRef main_window = *found;

    expect_ok(run_on_web_view(main_window,
                              [](NativeWebView view) {
                                  g_signal_connect(detail::native_web_view(view), "notify::zoom-level",
                                                   G_CALLBACK(on_zoom_changed), nullptr);
                              }),
              "run_on_web_view");

    const double scale = expect_ok(read_scale_factor(main_window), "read_scale_factor");
    const PixelSize client_size = expect_ok(read_inner_size(main_window), "read_inner_size");
    say("scale " + number(scale));
    say("start " + std::to_string(client_size.width) + " " + std::to_string(client_size.height));
    expect_ok(run_on_web_view(main_window,
                              [scale, client_size](NativeWebView view) {
                                  quorvale::apply_start_zoom(view, scale, client_size, design_width,
                                                             design_height);
                              }),
              "run_on_web_view");

    auto [sizes_in, sizes_out] = make_channel<quorvale::SizePair>();
    // The probe keeps a handle on the real listener so that it can hand it a 0 x 0 resize.
    auto forward = std::make_shared<WindowListener>(quorvale::forward_resize(std::move(sizes_in)));
    add_window_listener(main_window, [forward](const WindowEventInfo& event) {
        say("event " + describe(event));
        (*forward)(event);
    });

    std::thread(serve_commands, fifo_path, main_window, forward).detach();

    spawn_task(
        [sizes = std::make_shared<quorvale::SizeReceiver>(std::move(sizes_out)), main_window]() mutable {
            quorvale::follow_zoom(std::move(*sizes), main_window, design_width, design_height);
        });
    say("ready");
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zoom_follower_probe <command-fifo>\n");
        return 2;
    }
    const std::string fifo_path = argv[1];
    AppBuilder builder = make_app_builder();
    set_setup_hook(builder, [fifo_path](AppInstance& app) { return set_up(app, fifo_path); });
    Error error = run_app(std::move(builder), probe_context());
    std::fprintf(stderr, "run_app failed: %s\n", error.description.c_str());
    return 101;
}
