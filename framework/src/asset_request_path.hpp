#pragma once
// Turning the address of an app-origin request into the asset path it names. Private to the
// framework: the client has its own percent-decoding with other rules.
#include <string>
#include <string_view>

namespace framework::detail {

// Decodes every "%XX" (two hex digits, either case) to its byte; a "%" not followed by two
// hex digits stays as it is.
std::string percent_decode_bytes(std::string_view text);

// Replaces every ill-formed UTF-8 sequence with U+FFFD, one for each maximal ill-formed part
// (the practice Unicode recommends), so the result is always valid UTF-8.
std::string to_valid_utf8(std::string_view bytes);

// What follows the origin ("/styles.css?v=6", "/", "") becomes the asset path: query and
// fragment dropped, one trailing "/" removed, escapes decoded, no leading "/"; empty means
// "index.html".
std::string asset_path_of_request(std::string_view path_and_more);

}  // namespace framework::detail
