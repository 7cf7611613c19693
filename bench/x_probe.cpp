// Watches one program's top-level windows on the X server, tightly, for the start-up
// benchmark. Every time it prints is CLOCK_MONOTONIC in seconds, the clock that Python's
// time.monotonic() reads, so the benchmark can subtract its own time stamps.
//
//   bench-x-probe splash PID RRGGBB MIN_CONTENT TIMEOUT_S
//       prints "mapped T WINDOW" when a window of PID (at least 100 x 100) becomes viewable,
//       "panel T WINDOW" once at least 40 % of its pixels show the panel colour on screen,
//       then "content T WINDOW N" once N >= MIN_CONTENT pixels inside the panel's bounding
//       box (the box of the pixels of its colour) show another colour: texts and icons
//   bench-x-probe painted PID RRGGBB TIMEOUT_S
//       prints "mapped T WINDOW" when a window of PID (at least 100 x 100) becomes viewable,
//       then "painted T WINDOW" once most sample points of it show the colour on screen
//   bench-x-probe mapped PID ROLE TIMEOUT_S
//       prints "armed" after its first look, then "mapped T WINDOW" once the window of PID
//       whose WM_WINDOW_ROLE is ROLE is viewable (without roles: once another window of PID
//       becomes viewable)
// On time-out it prints "timeout" and exits with 1.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

using namespace std::chrono_literals;

struct DisplayClose {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayClose>;

struct XFreeDeleter {
    void operator()(void* data) const {
        if (data != nullptr) XFree(data);
    }
};
template <class T>
using XPtr = std::unique_ptr<T, XFreeDeleter>;

struct ImageDestroy {
    void operator()(XImage* image) const { XDestroyImage(image); }
};
using ImagePtr = std::unique_ptr<XImage, ImageDestroy>;

// Windows come and go while the probe looks at them; a vanished window is simply skipped.
int ignore_x_errors(Display*, XErrorEvent*) {
    return 0;
}

double monotonic_seconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

void report(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

std::string stamp(std::string_view what, double time, Window window) {
    std::array<char, 96> text{};
    std::snprintf(text.data(), text.size(), "%.*s %.6f %lu", static_cast<int>(what.size()), what.data(), time,
                  window);
    return text.data();
}

std::vector<Window> children_of(Display* display, Window parent) {
    Window root = 0;
    Window parent_of = 0;
    Window* raw = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, parent, &root, &parent_of, &raw, &count) == 0) return {};
    XPtr<Window> children(raw);
    return std::vector<Window>(raw, raw + count);
}

class XSession {
  public:
    explicit XSession(DisplayPtr display)
        : display_(std::move(display)),
          root_(DefaultRootWindow(display_.get())),
          pid_atom_(XInternAtom(display_.get(), "_NET_WM_PID", False)),
          role_atom_(XInternAtom(display_.get(), "WM_WINDOW_ROLE", False)) {
        Visual* visual = DefaultVisual(display_.get(), DefaultScreen(display_.get()));
        masks_ = {visual->red_mask, visual->green_mask, visual->blue_mask};
    }

    Display* display() const { return display_.get(); }

    // Client windows sit on the root (before the window manager reparents them) or one
    // level below it, inside a frame.
    std::vector<Window> windows_of_pid(long pid) {
        std::vector<Window> found;
        for (Window top : children_of(display(), root_)) {
            if (pid_of(top) == pid) found.push_back(top);
            for (Window inner : children_of(display(), top))
                if (pid_of(inner) == pid) found.push_back(inner);
        }
        return found;
    }

    std::optional<std::string> role_of(Window window) {
        XTextProperty property{};
        if (XGetTextProperty(display(), window, &property, role_atom_) == 0) return std::nullopt;
        XPtr<unsigned char> value(property.value);
        if (property.value == nullptr) return std::nullopt;
        return std::string(reinterpret_cast<const char*>(property.value), property.nitems);
    }

    struct Placement {
        bool viewable = false;
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };

    Placement placement(Window window) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display(), window, &attributes) == 0) return {};
        Placement placed;
        placed.viewable = attributes.map_state == IsViewable;
        placed.width = attributes.width;
        placed.height = attributes.height;
        Window child = 0;
        XTranslateCoordinates(display(), window, root_, 0, 0, &placed.x, &placed.y, &child);
        return placed;
    }

    // What the screen shows at a root position, as 0xRRGGBB.
    std::optional<unsigned long> screen_colour(int x, int y) {
        ImagePtr image(XGetImage(display(), root_, x, y, 1, 1, AllPlanes, ZPixmap));
        if (!image) return std::nullopt;
        unsigned long pixel = XGetPixel(image.get(), 0, 0);
        unsigned long colour = 0;
        for (unsigned long mask : masks_) colour = (colour << 8) | scale_to_byte(pixel, mask);
        return colour;
    }

    // What the screen shows in a root rectangle, clipped to the screen.
    ImagePtr screen_image(int x, int y, int width, int height) {
        int screen_width = 0;
        int screen_height = 0;
        screen_size(screen_width, screen_height);
        const int left = std::max(x, 0);
        const int top = std::max(y, 0);
        const int right = std::min(x + width, screen_width);
        const int bottom = std::min(y + height, screen_height);
        if (right <= left || bottom <= top) return nullptr;
        return ImagePtr(XGetImage(display(), root_, left, top, static_cast<unsigned>(right - left),
                                  static_cast<unsigned>(bottom - top), AllPlanes, ZPixmap));
    }

    unsigned long colour_of(XImage* image, int x, int y) const {
        unsigned long pixel = XGetPixel(image, x, y);
        unsigned long colour = 0;
        for (unsigned long mask : masks_) colour = (colour << 8) | scale_to_byte(pixel, mask);
        return colour;
    }

    void screen_size(int& width, int& height) const {
        width = DisplayWidth(display_.get(), DefaultScreen(display_.get()));
        height = DisplayHeight(display_.get(), DefaultScreen(display_.get()));
    }

  private:
    long pid_of(Window window) {
        if (auto known = pids_.find(window); known != pids_.end()) return known->second;
        Atom type = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long remaining = 0;
        unsigned char* raw = nullptr;
        int status = XGetWindowProperty(display(), window, pid_atom_, 0, 1, False, XA_CARDINAL, &type,
                                        &format, &items, &remaining, &raw);
        XPtr<unsigned char> data(raw);
        if (status != Success || raw == nullptr || items == 0 || format != 32) return -1;
        long pid = static_cast<long>(*reinterpret_cast<unsigned long*>(raw));
        // Only a found pid is remembered: a window may get the property a moment later.
        pids_[window] = pid;
        return pid;
    }

    static unsigned long scale_to_byte(unsigned long pixel, unsigned long mask) {
        if (mask == 0) return 0;
        int shift = 0;
        while (((mask >> shift) & 1UL) == 0) ++shift;
        unsigned long bits = mask >> shift;
        unsigned long value = (pixel & mask) >> shift;
        return value * 255UL / bits;
    }

    DisplayPtr display_;
    Window root_;
    Atom pid_atom_;
    Atom role_atom_;
    std::array<unsigned long, 3> masks_{};
    std::unordered_map<Window, long> pids_;
};

// Points of the splash panel away from its carousel icons and its texts, as fractions of
// the window; the panel counts as painted when most of them show its colour.
constexpr std::array<std::array<double, 2>, 5> kSamplePoints{
    {{0.5, 0.5}, {0.1, 0.5}, {0.9, 0.5}, {0.5, 0.78}, {0.3, 0.2}}};
constexpr int kPointsNeeded = 3;

class Deadline {
  public:
    explicit Deadline(double seconds) : end_(monotonic_seconds() + seconds) {}
    bool passed() const { return monotonic_seconds() >= end_; }

  private:
    double end_;
};

int watch_painted(XSession& x, long pid, unsigned long colour, Deadline deadline) {
    int screen_width = 0;
    int screen_height = 0;
    x.screen_size(screen_width, screen_height);
    std::unordered_map<Window, bool> reported_mapped;
    while (!deadline.passed()) {
        for (Window window : x.windows_of_pid(pid)) {
            auto placed = x.placement(window);
            if (!placed.viewable || placed.width < 100 || placed.height < 100) continue;
            if (!reported_mapped[window]) {
                reported_mapped[window] = true;
                report(stamp("mapped", monotonic_seconds(), window));
            }
            int matching = 0;
            for (const auto& point : kSamplePoints) {
                int px = placed.x + static_cast<int>(point[0] * placed.width);
                int py = placed.y + static_cast<int>(point[1] * placed.height);
                if (px < 0 || py < 0 || px >= screen_width || py >= screen_height) continue;
                if (x.screen_colour(px, py) == colour) ++matching;
            }
            if (matching >= kPointsNeeded) {
                report(stamp("painted", monotonic_seconds(), window));
                return 0;
            }
        }
        std::this_thread::sleep_for(reported_mapped.empty() ? 3ms : 1ms);
    }
    report("timeout");
    return 1;
}

struct PanelCount {
    long panel = 0;    // pixels of the panel colour
    long content = 0;  // other pixels inside the bounding box of those
};

PanelCount count_panel(XSession& x, XImage* image, unsigned long colour) {
    PanelCount count;
    int left = image->width;
    int top = image->height;
    int right = -1;
    int bottom = -1;
    for (int py = 0; py < image->height; ++py) {
        for (int px = 0; px < image->width; ++px) {
            if (x.colour_of(image, px, py) != colour) continue;
            ++count.panel;
            left = std::min(left, px);
            right = std::max(right, px);
            top = std::min(top, py);
            bottom = std::max(bottom, py);
        }
    }
    if (right < 0) return count;
    const long box = static_cast<long>(right - left + 1) * (bottom - top + 1);
    count.content = box - count.panel;
    return count;
}

// The window that shows the panel first: its mapping, the panel on screen, then its content.
int watch_splash(XSession& x, long pid, unsigned long colour, long min_content, bool trace,
                 Deadline deadline) {
    std::unordered_map<Window, bool> reported_mapped;
    std::optional<Window> panel_window;
    while (!deadline.passed()) {
        for (Window window : x.windows_of_pid(pid)) {
            if (panel_window && window != *panel_window) continue;
            auto placed = x.placement(window);
            if (!placed.viewable || placed.width < 100 || placed.height < 100) continue;
            if (!reported_mapped[window]) {
                reported_mapped[window] = true;
                report(stamp("mapped", monotonic_seconds(), window));
            }
            ImagePtr image = x.screen_image(placed.x, placed.y, placed.width, placed.height);
            if (!image) continue;
            const double shot = monotonic_seconds();
            const PanelCount count = count_panel(x, image.get(), colour);
            if (trace)
                report(stamp("count", shot, window) + " " + std::to_string(count.panel) + " " +
                       std::to_string(count.content));
            if (!panel_window && count.panel * 10 >= 4L * image->width * image->height) {
                panel_window = window;
                report(stamp("panel", shot, window));
            }
            if (panel_window && count.content >= min_content) {
                report(stamp("content", shot, window) + " " + std::to_string(count.content));
                return 0;
            }
        }
        std::this_thread::sleep_for(reported_mapped.empty() ? 3ms : 2ms);
    }
    report("timeout");
    return 1;
}

// The window with the role; for a program that sets no roles, the first window of the pid
// (at least 100 x 100) that becomes viewable after the probe's first look.
int watch_mapped(XSession& x, long pid, const std::string& role, Deadline deadline) {
    std::optional<std::unordered_set<Window>> viewable_at_start;
    std::optional<Window> target;
    while (!deadline.passed()) {
        if (target) {
            if (x.placement(*target).viewable) {
                report(stamp("mapped", monotonic_seconds(), *target));
                return 0;
            }
            std::this_thread::sleep_for(500us);  // one cheap query per turn
            continue;
        }
        std::unordered_set<Window> viewable_now;
        std::optional<Window> newly_viewable;
        for (Window window : x.windows_of_pid(pid)) {
            if (x.role_of(window) == role) target = window;
            auto placed = x.placement(window);
            if (!placed.viewable || placed.width < 100 || placed.height < 100) continue;
            viewable_now.insert(window);
            if (viewable_at_start && !viewable_at_start->contains(window)) newly_viewable = window;
        }
        if (!viewable_at_start) {
            viewable_at_start = std::move(viewable_now);
            report("armed");
            continue;
        }
        if (!target && newly_viewable) {
            report(stamp("mapped", monotonic_seconds(), *newly_viewable));
            return 0;
        }
        if (!target) std::this_thread::sleep_for(1ms);
    }
    report("timeout");
    return 1;
}

int usage(const char* program) {
    std::fprintf(stderr,
                 "usage: %s splash PID RRGGBB MIN_CONTENT TIMEOUT_S [trace]\n"
                 "       %s painted PID RRGGBB TIMEOUT_S\n"
                 "       %s mapped PID ROLE TIMEOUT_S\n",
                 program, program, program);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) return usage(argv[0]);
    const std::string_view mode = argv[1];
    const long pid = std::strtol(argv[2], nullptr, 10);
    const bool splash = mode == "splash";
    if (argc != (splash ? 6 : 5) && !(splash && argc == 7 && std::string_view(argv[6]) == "trace"))
        return usage(argv[0]);
    const double timeout = std::strtod(argv[splash ? 5 : 4], nullptr);

    DisplayPtr display(XOpenDisplay(nullptr));
    if (!display) {
        std::fprintf(stderr, "cannot open the display\n");
        return 2;
    }
    XSetErrorHandler(ignore_x_errors);
    XSession x(std::move(display));
    if (splash)
        return watch_splash(x, pid, std::strtoul(argv[3], nullptr, 16), std::strtol(argv[4], nullptr, 10),
                            argc == 7, Deadline(timeout));
    if (mode == "painted")
        return watch_painted(x, pid, std::strtoul(argv[3], nullptr, 16), Deadline(timeout));
    if (mode == "mapped") return watch_mapped(x, pid, argv[3], Deadline(timeout));
    return usage(argv[0]);
}
