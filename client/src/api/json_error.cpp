/*
 * Formats JsonError for people: quoted_for_display wraps text in double quotes and escapes quotes,
 * backslashes and control bytes, and display() joins that with the line and column.
 */
#include "json_error.hpp"

#include <cstdio>

namespace quorvale::api {

std::string quoted_for_display(std::string_view text) {
    std::string out;
    // This is only a lower bound, since each escape adds bytes beyond the two quotes.
    out.reserve(text.size() + 2);
    out += '"';
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\0':
                out += "\\0";
                break;
            default:
                if (byte < 0x20 || byte == 0x7F) {
                    char escape[8];
                    std::snprintf(escape, sizeof escape, "\\u{%x}", byte);
                    out += escape;
                } else {
                    out += c;
                }
        }
    }
    out += '"';
    return out;
}

std::string JsonError::display() const {
    return "Error(" + quoted_for_display(message) + ", line: " + std::to_string(line) +
           ", column: " + std::to_string(column) + ")";
}

std::ostream& operator<<(std::ostream& out, const JsonError& error) {
    return out << error.display();
}

}  // namespace quorvale::api
