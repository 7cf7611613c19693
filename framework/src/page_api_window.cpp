/*
 * Answers the page API's window queries as JSON, reading live state through the backend and the
 * app's configured WindowSettings for the requesting window. Scale factor, inner size and the
 * three monitor queries each make their own backend read; every other query shares one read of
 * WindowFacts. Maximizable, minimizable and theme also consult the WindowSettings whose label
 * matches the window, and fall back to defaults when none matches. Backend failures are passed on
 * as failed Results carrying the backend's description.
 */
#include "page_api_window.hpp"

#include <algorithm>
#include <string>

#include "backend.hpp"

namespace framework::detail {
namespace {

using nlohmann::json;

// Positions are sent as {"x", "y"} objects.
json point_json(PixelPoint point) {
    return json{{"x", point.x}, {"y", point.y}};
}
// Sizes are sent as {"width", "height"} objects.
json size_json(PixelSize size) {
    return json{{"width", size.width}, {"height", size.height}};
}

// Gives JSON null when the layout has no such monitor or the index lies past the end; a monitor
// with an empty name is called by its index, so the second one becomes "monitor 1".
json monitor_json(const MonitorLayout& layout, std::optional<std::size_t> index) {
    if (!index || *index >= layout.monitors.size()) return json(nullptr);
    const ScreenInfo& monitor = layout.monitors[*index];
    return json{
        {"name", !monitor.name.empty() ? monitor.name : "monitor " + std::to_string(*index)},
        {"size", size_json(monitor.size)},
        {"position", point_json(monitor.position)},
        {"scaleFactor", monitor.scale_factor},
    };
}

// Indices here are always in range, so the array never holds null entries.
json all_monitors(const MonitorLayout& layout) {
    json monitors = json::array();
    for (std::size_t index = 0; index < layout.monitors.size(); ++index) {
        monitors.push_back(monitor_json(layout, index));
    }
    return monitors;
}

// Any query other than current or primary monitor is answered with the whole list.
Result<json> monitor_query(const WindowRef& window, PageApiFeature query) {
    auto layout = read_monitor_layout(window);
    if (!layout) return fail(std::move(layout).error().description);
    if (query == PageApiFeature::window_current_monitor) return monitor_json(*layout, layout->current);
    if (query == PageApiFeature::window_primary_monitor) return monitor_json(*layout, layout->primary);
    return all_monitors(*layout);
}

// First settings entry with this label, or null; the pointer refers into the app context's vector.
const WindowSettings* settings_of(const AppInstance& app, const std::string& label) {
    const auto& windows = app_context_of(app).window_settings;
    auto it = std::find_if(windows.begin(), windows.end(),
                           [&](const WindowSettings& w) { return w.label == label; });
    return it == windows.end() ? nullptr : &*it;
}

// A theme set in the window's settings wins over the dark_theme flag read from the window.
std::string theme_of(const WindowFacts& facts, const WindowSettings* settings) {
    if (settings != nullptr && settings->theme) return *settings->theme == Theme::dark ? "dark" : "light";
    return facts.dark_theme ? "dark" : "light";
}

}  // namespace

// Queries with their own backend reads are answered in this first switch; everything else falls
// through to the single facts read below.
Result<json> query_window(const AppInstance& app, const WindowRef& window, PageApiFeature query) {
    switch (query) {
        case PageApiFeature::window_scale_factor: {
            auto scale = read_scale_factor(window);
            if (!scale) return fail(std::move(scale).error().description);
            return json(*scale);
        }
        case PageApiFeature::window_inner_size: {
            auto size = read_inner_size(window);
            if (!size) return fail(std::move(size).error().description);
            return size_json(*size);
        }
        case PageApiFeature::window_current_monitor:
        case PageApiFeature::window_primary_monitor:
        case PageApiFeature::window_available_monitors:
            return monitor_query(window, query);
        default:
            break;
    }

    auto found = read_window_facts(window);
    if (!found) return fail(std::move(found).error().description);
    const WindowFacts& facts = *found;
    // Looked up only once the facts read has succeeded, and may be null for a window with no
    // settings entry.
    const WindowSettings* settings = settings_of(app, window.label());
    switch (query) {
        case PageApiFeature::window_inner_position:
            return point_json(facts.inner_position);
        case PageApiFeature::window_outer_position:
            return point_json(facts.outer_position);
        case PageApiFeature::window_outer_size:
            return size_json(facts.outer_size);
        case PageApiFeature::window_is_fullscreen:
            return json(facts.fullscreen);
        case PageApiFeature::window_is_minimized:
            return json(facts.minimized);
        case PageApiFeature::window_is_maximized:
            return json(facts.maximized);
        case PageApiFeature::window_is_focused:
            return json(facts.focused);
        case PageApiFeature::window_is_decorated:
            return json(facts.decorated);
        case PageApiFeature::window_is_resizable:
            return json(facts.resizable);
        case PageApiFeature::window_is_maximizable:
            // A maximize box needs a sizing border as well.
            return json(facts.resizable && (settings == nullptr || settings->maximizable));
        // Comes from settings alone, so a window without a settings entry reports true.
        case PageApiFeature::window_is_minimizable:
            return json(settings == nullptr || settings->minimizable);
        case PageApiFeature::window_is_closable:
            return json(facts.closable);
        case PageApiFeature::window_is_visible:
            return json(facts.visible);
        case PageApiFeature::window_title:
            return json(facts.title);
        case PageApiFeature::window_theme:
            return json(theme_of(facts, settings));
        // Reached by features that are not window queries, including window_toggle_devtools.
        default:
            return fail("not a window query");
    }
}

}  // namespace framework::detail
