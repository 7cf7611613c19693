#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "framework/error.hpp"
#include "framework/geometry.hpp"

namespace framework {

class AppInstance;

namespace detail {
struct WindowEntry;
struct HandleAccess;
}  // namespace detail

// The handle of one window with its web view. Copies are cheap and usable from any
// thread: from a worker, operations are posted to the event loop in posting order and
// reads block until the loop answers; on the event-loop thread they run at once.
class WindowRef {
  public:
    const std::string& label() const;

  private:
    friend struct detail::HandleAccess;
    explicit WindowRef(std::shared_ptr<detail::WindowEntry> entry) : entry_(std::move(entry)) {}
    std::shared_ptr<detail::WindowEntry> entry_;
};

std::optional<WindowRef> find_window(const AppInstance& app, std::string_view label);

Result<> show_window(const WindowRef& window);
Result<> close_window(const WindowRef& window);
Result<> maximize_window(const WindowRef& window);
Result<> center_window(const WindowRef& window);
Result<> move_window(const WindowRef& window, PixelPoint outer_top_left);
Result<> set_client_size(const WindowRef& window, PixelSize size);
Result<> set_window_title(const WindowRef& window, std::string title);
Result<PixelSize> read_inner_size(const WindowRef& window);
Result<double> read_scale_factor(const WindowRef& window);
// The monitor holding the largest part of the window, or none.
Result<std::optional<ScreenInfo>> read_window_monitor(const WindowRef& window);

// Window events, delivered on the event-loop thread.
namespace window_event {
struct Resized {
    PixelSize size;  // new client-area size
};
struct Moved {
    PixelPoint position;
};
struct CloseRequested {};
struct Destroyed {};
struct Focused {
    bool focused = false;
};
struct ScaleFactorChanged {
    double scale_factor = 1.0;
    PixelSize size;
};
struct FileDropped {
    std::vector<std::filesystem::path> paths;
};
struct ThemeChanged {
    bool dark = false;
};
}  // namespace window_event

using WindowEventInfo =
    std::variant<window_event::Resized, window_event::Moved, window_event::CloseRequested,
                 window_event::Destroyed, window_event::Focused, window_event::ScaleFactorChanged,
                 window_event::FileDropped, window_event::ThemeChanged>;

using WindowListener = std::function<void(const WindowEventInfo&)>;

// Queues the registration; it takes effect when the event loop next runs. The listener is
// discarded with the window.
void add_window_listener(const WindowRef& window, WindowListener listener);

// The web view of a window, handed to closures run on the event-loop thread; it refers
// to its window and holds nothing of the toolkit.
class NativeWebView {
  private:
    friend struct detail::HandleAccess;
    explicit NativeWebView(std::shared_ptr<detail::WindowEntry> window) : window_(std::move(window)) {}
    std::shared_ptr<detail::WindowEntry> window_;
};

// The zoom control of a window's web view. Its operations hand themselves to the event
// loop like the window operations: at once on the loop thread, posted from a worker (a read
// waits for the loop's answer). Both fail once the window is gone.
class WebViewController {
  private:
    friend struct detail::HandleAccess;
    explicit WebViewController(std::shared_ptr<detail::WindowEntry> window) : window_(std::move(window)) {}
    std::shared_ptr<detail::WindowEntry> window_;
};

WebViewController web_view_controller(const NativeWebView& view);
// A zoom that is not a finite number above 0 leaves the zoom as it is.
Result<> set_web_view_zoom(const WebViewController& controller, double zoom);
Result<double> read_web_view_zoom(const WebViewController& controller);

// From a worker: posted, success means only that the loop took it. On the event-loop
// thread: run at once.
Result<> run_on_web_view(const WindowRef& window, std::function<void(NativeWebView)> closure);
// Evaluates the script in the window's web view, without waiting for a result.
Result<> run_page_script(const WindowRef& window, std::string script);

}  // namespace framework
