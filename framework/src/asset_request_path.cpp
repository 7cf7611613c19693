#include "asset_request_path.hpp"

#include "framework/percent_decode.hpp"
#include "framework/utf8.hpp"

namespace framework::detail {

std::string asset_path_of_request(std::string_view path_and_more) {
    std::string_view path = path_and_more.substr(0, path_and_more.find_first_of("?#"));
    if (path.ends_with('/')) path.remove_suffix(1);
    // Asset names are text: decoded bytes that are no UTF-8 stand for U+FFFD.
    std::string decoded = to_valid_utf8(bytes_of(percent_decode_bytes(path)));
    if (decoded.empty()) return "index.html";
    if (decoded.starts_with('/')) decoded.erase(0, 1);
    return decoded;
}

}  // namespace framework::detail
