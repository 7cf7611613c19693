#pragma once
// The page bridge of one web view: page messages in, answers out.
#include <webkit2/webkit2.h>

#include "window_entry.hpp"

namespace framework::detail {

// Registers the "quorvale" message handler and the page-API script on the view's own
// content manager.
void install_page_bridge(WindowEntry& entry, WebKitUserContentManager* content);

}  // namespace framework::detail
