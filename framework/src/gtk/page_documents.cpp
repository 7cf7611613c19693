#include <cstdio>
#include <string>

#include "loop_dispatch.hpp"
#include "page_bridge.hpp"

namespace framework::detail {
namespace {

void take_committed_document(WindowEntry& entry) {
    const char* address = webkit_web_view_get_uri(entry.view);
    entry.documents.commit(address != nullptr ? address : "", std::move(entry.next_key));
    auto key = make_bridge_key();
    if (!key) {
        // Without a fresh key the next document gets none that could be accepted.
        std::string line = "page bridge: " + key.error().description + "\n";
        std::fwrite(line.data(), 1, line.size(), stderr);
    }
    entry.next_key = key ? std::move(*key) : std::string();
    inject_page_script(webkit_web_view_get_user_content_manager(entry.view), entry.next_key);
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    auto& entry = *static_cast<WindowEntry*>(data);
    if (event == WEBKIT_LOAD_STARTED) entry.load_committed = false;
    if (event != WEBKIT_LOAD_COMMITTED || entry.view == nullptr) return;
    entry.load_committed = true;
    take_committed_document(entry);
}

// WebKit's own error page would show text taken from the request (an address, or an error
// text naming a path) as markup, under the failed address's origin.
gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar*, GError*, gpointer data) {
    auto& entry = *static_cast<WindowEntry*>(data);
    // Before the commit the document shown is still the earlier one, which keeps its key.
    if (entry.load_committed) entry.documents.fail_shown();
    return TRUE;
}

}  // namespace

void follow_page_documents(WindowEntry& entry) {
    entry.signals.connect(entry.view, "load-changed",
                          G_CALLBACK((guarded<on_load_changed, "following a page load">)), &entry);
    entry.signals.connect(entry.view, "load-failed",
                          G_CALLBACK((guarded<on_load_failed, "a failed page load">)), &entry);
}

}  // namespace framework::detail
