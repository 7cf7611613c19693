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
// content manager. The entry's bridge key must be set.
void install_page_bridge(WindowEntry& entry, WebKitUserContentManager* content);

}  // namespace framework::detail
