// The client's own compiled-in definition, run on the framework, reporting how each
// window's web view was set up, so that a test sees what the backend made of the
// definition rather than the definition's fields.
//
//   view_settings_probe
//
// Standard output: the policy of fresh web-view settings, one line a window of the
// definition, then "ready":
//   default acceleration <never|always|on-demand>
//   view <label> acceleration <never|always|on-demand> background <rrggbbaa>
#include <webkit2/webkit2.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "framework/app.hpp"
#include "framework/fatal.hpp"
#include "framework/window.hpp"
#include "gtk/native_web_view.hpp"
#include "main/app_definition.hpp"

namespace {

using namespace framework;

std::string acceleration_name(WebKitHardwareAccelerationPolicy policy) {
    switch (policy) {
        case WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER:
            return "never";
        case WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS:
            return "always";
        default:
            return "on-demand";
    }
}

void say(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

std::string hex_colour(const GdkRGBA& colour) {
    char text[16];
    auto byte = [](double channel) { return static_cast<unsigned>(std::lround(channel * 255)); };
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x", byte(colour.red), byte(colour.green),
                  byte(colour.blue), byte(colour.alpha));
    return text;
}

void describe_view(const std::string& label, NativeWebView view) {
    WebKitWebView* native = detail::native_web_view(view);
    WebKitSettings* settings = webkit_web_view_get_settings(native);
    GdkRGBA background{};
    webkit_web_view_get_background_color(native, &background);
    say("view " + label + " acceleration " +
        acceleration_name(webkit_settings_get_hardware_acceleration_policy(settings)) + " background " +
        hex_colour(background));
}

void describe_default_policy() {
    WebKitSettings* fresh = webkit_settings_new();
    say("default acceleration " + acceleration_name(webkit_settings_get_hardware_acceleration_policy(fresh)));
    g_object_unref(fresh);
}

}  // namespace

int main() {
    AppContext context = quorvale::make_app_context();
    std::vector<std::string> labels;
    for (const auto& window : context.window_settings) labels.push_back(window.label);
    AppBuilder builder = make_app_builder();
    set_setup_hook(builder, [labels](AppInstance& app) -> Result<> {
        describe_default_policy();
        for (const auto& label : labels) {
            auto window = find_window(app, label);
            if (!window) report_fatal("the window \"" + label + "\" does not exist");
            expect_ok(run_on_web_view(*window, [label](NativeWebView view) { describe_view(label, view); }),
                      "run_on_web_view");
        }
        say("ready");
        return {};
    });
    Error error = run_app(std::move(builder), std::move(context));
    std::fprintf(stderr, "run_app failed: %s\n", error.description.c_str());
    return 101;
}
