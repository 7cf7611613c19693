#pragma once
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

namespace quorvale::api {

// A rejection of a JSON text: what is wrong and where. Lines count from 1; columns count
// bytes from the start of the line, so the first byte of a line is column 1 and column 0
// stands just after a line feed.
struct JsonError {
    std::string message;
    std::size_t line = 0;
    std::size_t column = 0;

    // Error("<message>", line: N, column: M), the message's quotes and backslashes escaped.
    std::string display() const;
    bool operator==(const JsonError&) const = default;
};

std::ostream& operator<<(std::ostream& out, const JsonError& error);

// The text between double quotes, with quotes, backslashes and control characters escaped
// (\n, \t, \r, \0, otherwise \u{hex}); every other byte is kept as it is.
std::string quoted_for_display(std::string_view text);

}  // namespace quorvale::api
