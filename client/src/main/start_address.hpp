#pragma once
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "framework/error.hpp"

namespace quorvale {

// The text that the command line's JSON value gives: its compact JSON text without its
// first and last character. A string thus keeps its escapes (a quote comes out as \").
std::string text_of_json_value(const nlohmann::json& value);

// An address given in its backslash form (\"...\" from a quoted command-line value) loses
// its first two and last two characters and is percent-decoded; the error is the decoder's.
framework::Result<std::string> unwrap_quoted_address(std::string_view address);

// "http://" in front of an address whose first four bytes are not "http".
std::string with_http_prefix(std::string address);

// The one-statement script that sends the page to the address.
std::string navigation_script(std::string_view address);

}  // namespace quorvale
