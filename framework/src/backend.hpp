#pragma once
// What a platform backend provides to the portable core, besides the public operations of
// framework/include (windows, web views, tray, run_app, exit_app) that it implements too.
// Declared here, implemented once per platform (framework/src/gtk); the core reaches the
// toolkit through nothing else.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/app.hpp"
#include "framework/context.hpp"
#include "framework/error.hpp"
#include "framework/geometry.hpp"
#include "framework/window.hpp"

namespace framework::detail {

// The running application's definition and its open windows (any thread).
const AppContext& app_context_of(const AppInstance& app);
std::vector<WindowRef> all_windows(const AppInstance& app);

// What the page API's window queries read, in physical pixels.
struct WindowFacts {
    PixelPoint inner_position;
    PixelPoint outer_position;
    PixelSize outer_size;
    bool fullscreen = false;
    bool minimized = false;
    bool maximized = false;
    bool focused = false;
    bool decorated = false;
    bool resizable = false;
    bool closable = false;
    bool visible = false;
    std::string title;
    bool dark_theme = false;  // the desktop's theme as the window sees it (see theme_rule.hpp)
};

// The display's monitors in the display's order; `name` is empty for a monitor that names
// no model.
struct MonitorLayout {
    std::vector<ScreenInfo> monitors;
    std::optional<std::size_t> primary;  // the primary monitor, else the first
    std::optional<std::size_t> current;  // the window's monitor, by the rule of read_window_monitor
};

// The generation of the document the window's top frame shows (0 when none, or the window
// is gone). Event-loop thread only.
std::uint64_t shown_document(const WindowRef& window);
// Evaluates the script in the window's web view while it shows that document; skipped once
// it shows another. Any thread.
Result<> run_document_script(const WindowRef& window, std::uint64_t document, std::string script);

// Event-loop thread only.
Result<WindowFacts> read_window_facts(const WindowRef& window);
Result<MonitorLayout> read_monitor_layout(const WindowRef& window);
// Opens the web inspector of the window's web view, or closes it when it is open.
Result<> toggle_web_inspector(const WindowRef& window);

// Any thread; neither waits for the program it starts. No shell parses the arguments.
Result<> open_with_default_handler(const std::string& address);
Result<> start_program(const std::vector<std::string>& arguments);

}  // namespace framework::detail
