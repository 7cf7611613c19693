#pragma once

namespace framework::detail {

// The script injected into every page before its own scripts: defines the page-API object
// window.__QUORVALE__, the answer entry window.__QUORVALE_CB__ and the Ctrl+Shift+I key
// that toggles the web inspector.
const char* page_init_script();

}  // namespace framework::detail
