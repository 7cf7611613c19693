/*
 * Turns configuration text into the page's start navigation. Command-line JSON values become plain
 * text, and a backslash-quoted address is unwrapped and decoded. An address lacking http gets the
 * prefix, and the result is escaped into a single-quoted script literal.
 */
#include "start_address.hpp"

#include "framework/percent_decode.hpp"
#include "framework/utf8.hpp"

namespace quorvale {

using framework::drop_first_character;
using framework::drop_last_character;

std::string text_of_json_value(const nlohmann::json& value) {
    // Invalid UTF-8 from the command line is replaced rather than thrown on.
    std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // For a string value, the two dropped characters are its quotes, so the value host:80 comes
    // out as host:80.
    drop_first_character(text);
    drop_last_character(text);
    return text;
}

framework::Result<std::string> unwrap_quoted_address(std::string_view address) {
    std::string inner(address);
    drop_first_character(inner);
    drop_first_character(inner);
    drop_last_character(inner);
    drop_last_character(inner);
    auto decoded = framework::percent_decode_text(inner);
    if (!decoded) return framework::fail(framework::describe(decoded.error()));
    return std::string(framework::text_of(*decoded));
}

std::string with_http_prefix(std::string address) {
    if (address.size() < 4 || address.compare(0, 4, "http") != 0) return "http://" + address;
    return address;
}

std::string navigation_script(std::string_view address) {
    std::string script = "window.location.replace('";
    // Escaping keeps the address inside the quoted literal, so it's becomes
    // window.location.replace('it\'s').
    for (std::size_t i = 0; i < address.size(); ++i) {
        const char c = address[i];
        switch (c) {
            case '\\':
                script += "\\\\";
                break;
            case '\'':
                script += "\\'";
                break;
            case '\n':
                script += "\\n";
                break;
            case '\r':
                script += "\\r";
                break;
            default:
                // U+2028 and U+2029 end a line in a script: E2 80 A8 / E2 80 A9.
                if (c == '\xE2' && i + 2 < address.size() && address[i + 1] == '\x80' &&
                    (address[i + 2] == '\xA8' || address[i + 2] == '\xA9')) {
                    script += address[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
                    // Skips the two bytes already written as the escape.
                    i += 2;
                } else {
                    script += c;
                }
        }
    }
    script += "')";
    return script;
}

}  // namespace quorvale
