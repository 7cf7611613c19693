#pragma once
// Turning the address of an app-origin request into the asset path it names.
#include <string>
#include <string_view>

namespace framework::detail {

// What follows the origin ("/styles.css?v=6", "/", "") becomes the asset path: query and
// fragment dropped, one trailing "/" removed, escapes decoded ("%" without two hex digits
// kept), ill-formed UTF-8 replaced, no leading "/"; empty means "index.html".
std::string asset_path_of_request(std::string_view path_and_more);

}  // namespace framework::detail
