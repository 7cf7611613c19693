#pragma once
// A window's first page and the page scripts given before the web view asked for it.
//
// The web view asks for the page only once its loop runs, while a script given earlier (the
// setup hook's navigation, say) would run at once and cancel that load before the app scheme
// ever saw it. Such scripts wait until the request has arrived, and then run before it is
// answered, so a navigation among them still comes before the page could show.
#include <webkit2/webkit2.h>

#include <string>

namespace framework::detail {

struct App;
struct WindowEntry;

// Evaluates the script in the window's web view at once, held or not (loop thread).
void evaluate_page_script(WindowEntry& entry, const std::string& script);
// Right before the window's first load starts (loop thread).
void hold_scripts_until_first_request(WindowEntry& entry);
// Runs the script in the window's web view now, or once its first page has been asked for.
void run_or_hold_page_script(WindowEntry& entry, std::string script);
// The app scheme got a request from this web view (loop thread).
void first_page_requested(App& app, WebKitWebView* view);

}  // namespace framework::detail
