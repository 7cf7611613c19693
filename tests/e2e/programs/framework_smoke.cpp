// A small application on the framework, driven line by line over standard input, for
// checking the GTK backend under Xvfb: two windows ("main" hidden, "splash" shown), a tray
// icon with two entries, a setup hook and a worker that carries the requests out.
//
// Requests (one a line, from a worker thread, so every window operation is posted):
//   size|scale|monitor <label>        print the answer
//   show|close|max|center <label>     the window operation
//   move <label> <x> <y>              outer top-left, physical pixels
//   resize <label> <w> <h>            client size, physical pixels
//   title <label> <text...>
//   script <label> <js...>            evaluated in the page
//   tooltip <text...>
//   exit <code>                       exit_app
// At the end of the input every window is closed, which ends the program with 0.
// Every answer is one line on standard output; "ok <request>" after each request.
// Page commands: "echo" answers its arguments, "report" prints them ("report <json>"),
// every other one is rejected.
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <variant>

#include "framework/app.hpp"
#include "framework/bridge.hpp"
#include "framework/paths.hpp"
#include "framework/tasks.hpp"
#include "framework/window.hpp"
#include "main/embedded_assets.hpp"
#include "probe_context.hpp"

namespace {

using namespace framework;

void say(const std::string& line) {
    (void)print_line(line);
}

std::string size_text(PixelSize size) {
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}

AppContext smoke_context() {
    AppContext context = probe::splash_and_hidden_main(
        "Framework smoke", probe::probe_window("Framework smoke", "main", "index.html", 800, 600));
    context.tray_icon = probe::square_image(quorvale::embedded_tray_icon_rgba(), quorvale::tray_icon_side);
    return context;
}

std::string describe(const WindowEventInfo& event) {
    struct Describe {
        std::string operator()(const window_event::Resized& e) const {
            return "resized " + size_text(e.size);
        }
        std::string operator()(const window_event::Moved& e) const {
            return "moved " + std::to_string(e.position.x) + "," + std::to_string(e.position.y);
        }
        std::string operator()(const window_event::CloseRequested&) const { return "close-requested"; }
        std::string operator()(const window_event::Destroyed&) const { return "destroyed"; }
        std::string operator()(const window_event::Focused& e) const {
            return e.focused ? "focused" : "unfocused";
        }
        std::string operator()(const window_event::ScaleFactorChanged& e) const {
            return "scale " + std::to_string(e.scale_factor);
        }
        std::string operator()(const window_event::FileDropped& e) const {
            return "dropped " + std::to_string(e.paths.size());
        }
        std::string operator()(const window_event::ThemeChanged& e) const {
            return e.dark ? "dark" : "light";
        }
    };
    return std::visit(Describe{}, event);
}

void listen(const WindowRef& window) {
    add_window_listener(window, [label = window.label()](const WindowEventInfo& event) {
        say("event " + label + " " + describe(event));
    });
}

std::string rest_of(std::istringstream& words) {
    std::string rest;
    std::getline(words, rest);
    if (!rest.empty() && rest.front() == ' ') rest.erase(0, 1);
    return rest;
}

void report(const std::string& request, const Result<>& result) {
    say(result ? "ok " + request : "error " + request + ": " + result.error().description);
}

void serve_requests(AppInstance app) {
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream words(line);
        std::string verb;
        std::string label;
        words >> verb;
        if (verb == "exit") {
            int code = 0;
            words >> code;
            exit_app(app, code);
        }
        if (verb == "tooltip") {
            auto tray = find_tray_icon(app);
            report(line, tray ? set_tray_tooltip(*tray, rest_of(words)) : Result<>(fail("no tray")));
            continue;
        }
        words >> label;
        auto window = find_window(app, label);
        if (!window) {
            say("error " + line + ": no window");
            continue;
        }
        if (verb == "size") {
            auto size = read_inner_size(*window);
            say(size ? "size " + label + " " + size_text(*size)
                     : "error " + line + ": " + size.error().description);
        } else if (verb == "scale") {
            auto scale = read_scale_factor(*window);
            say(scale ? "scale " + label + " " + std::to_string(*scale) : "error " + line);
        } else if (verb == "monitor") {
            auto monitor = read_window_monitor(*window);
            if (!monitor) {
                say("error " + line + ": " + monitor.error().description);
            } else if (!*monitor) {
                say("monitor " + label + " none");
            } else {
                say("monitor " + label + " " + size_text((*monitor)->size) + " at " +
                    std::to_string((*monitor)->position.x) + "," + std::to_string((*monitor)->position.y));
            }
        } else if (verb == "show") {
            report(line, show_window(*window));
        } else if (verb == "close") {
            report(line, close_window(*window));
        } else if (verb == "max") {
            report(line, maximize_window(*window));
        } else if (verb == "center") {
            report(line, center_window(*window));
        } else if (verb == "move") {
            PixelPoint point;
            words >> point.x >> point.y;
            report(line, move_window(*window, point));
        } else if (verb == "resize") {
            PixelSize size;
            words >> size.width >> size.height;
            report(line, set_client_size(*window, size));
        } else if (verb == "title") {
            report(line, set_window_title(*window, rest_of(words)));
        } else if (verb == "script") {
            report(line, run_page_script(*window, rest_of(words)));
        } else {
            say("error " + line + ": unknown request");
        }
    }
    // End of input: closing every window ends the program with exit code 0.
    say("input closed");
    for (const auto& label : {"splash", "main"}) {
        if (auto window = find_window(app, label))
            report(std::string("close ") + label, close_window(*window));
    }
}

Result<> setup(AppInstance& app) {
    auto main_window = find_window(app, "main");
    if (!main_window) return fail("no main window");
    // On the loop thread before the loop runs: the size holds when the call returns.
    if (auto set = set_client_size(*main_window, PixelSize{700, 500}); !set) return set;
    auto size = read_inner_size(*main_window);
    if (!size) return Unexpected(size.error());
    say("setup size " + size_text(*size));
    for (const auto& label : {"main", "splash"}) listen(*find_window(app, label));
    spawn_task([handle = clone_app_handle(app)] { serve_requests(handle); });
    say("setup done");
    return {};
}

}  // namespace

int main() {
    AppBuilder builder = make_app_builder();
    TrayIconSpec tray = make_tray_icon();
    tray = attach_tray_menu(
        tray, add_tray_menu_entry(add_tray_menu_entry({}, make_tray_menu_entry("hello", "Hello")),
                                  make_tray_menu_entry("quit", "Quit")));
    set_app_tray(builder, tray);
    add_tray_event_handler(builder, [](const AppInstance& app, const TrayAction& action) {
        say("tray " + action.tray_id + " " + action.entry_id);
        if (action.entry_id == "quit") exit_app(app, 0);
    });
    set_command_handler(builder, [](CommandRequest request) {
        if (request.name() == "report") {
            say("report " + request.arguments().dump());
            answer_command(request.take_reply(), nullptr);
        } else if (request.name() == "echo") {
            nlohmann::json arguments = request.arguments();
            answer_command(request.take_reply(), arguments);
        } else {
            reject_command(request.take_reply(), "unknown command " + request.name());
        }
    });
    set_setup_hook(builder, setup);
    Error error = run_app(std::move(builder), smoke_context());
    std::fprintf(stderr, "run_app failed: %s\n", error.description.c_str());
    return 101;
}
