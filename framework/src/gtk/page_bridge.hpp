#pragma once
// The page bridge of one web view: page messages in, answers out.
#include <webkit2/webkit2.h>

#include <string>

#include "framework/error.hpp"
#include "window_entry.hpp"

namespace framework::detail {

// A fresh bridge key from the system's random source: 32 hexadecimal digits.
Result<std::string> make_bridge_key();

// Registers the "quorvale" message handler and the page-API script on the view's own
// content manager. The entry's next key must be set.
void install_page_bridge(WindowEntry& entry, WebKitUserContentManager* content);

// Makes the page-API script with this key the one that documents committed from now on run.
void inject_page_script(WebKitUserContentManager* content, std::string_view bridge_key);

// Follows the top frame's loads: each committed document gets the key its page script was
// given and its address, and a fresh key for the next one; a failed load shows no error
// page, and a document whose load failed gets no bridge.
void follow_page_documents(WindowEntry& entry);

}  // namespace framework::detail
