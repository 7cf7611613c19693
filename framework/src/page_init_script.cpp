#include "page_init_script.hpp"

namespace framework::detail {

// The text of page_init_script.js, compiled in at build time: one function expression.
// Everything the page later sees is captured there, before the page's own scripts run, so
// that a page replacing JSON, Promise or the message handler cannot bend the bridge.
// The function is called with the view's bridge key, which every message carries: frames
// that never ran this script (a cross-origin or sandboxed iframe) have no way to learn it,
// so their messages are not taken for the top page's.
extern const std::string_view page_init_script_source;

std::string page_init_script(std::string_view bridge_key) {
    // The key is made of hexadecimal digits, so it sits in a string literal as it is.
    return std::string(page_init_script_source) + "(\"" + std::string(bridge_key) + "\");\n";
}

}  // namespace framework::detail
