#pragma once
#include <string>
#include <string_view>

namespace framework::detail {

// The script injected into every page before its own scripts: defines the page-API object
// window.__QUORVALE__, the answer entry window.__QUORVALE_CB__ and the Ctrl+Shift+I key
// that toggles the web inspector. Every message it posts carries `bridge_key` (hexadecimal
// digits only).
std::string page_init_script(std::string_view bridge_key);

}  // namespace framework::detail
