// For every input: the reader never fails to answer; an accepted record, written out again in
// either form, reads back as the same record; a rejection names a message of the reader's
// own and a position inside the text.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "api/config_reader.hpp"

namespace {

using quorvale::api::Config;
using quorvale::api::config_from_json_text;
using quorvale::api::JsonError;

// Prints what failed, then the input bounded by its size (it need not end in a zero byte), then
// the detail, and aborts so that the fuzzer records the input as a crash.
[[noreturn]] void violated(const char* what, std::string_view input, const std::string& detail) {
    std::fprintf(stderr, "invariant violated: %s\ninput: %.*s\n%s\n", what, static_cast<int>(input.size()),
                 input.data(), detail.c_str());
    std::abort();
}

std::string json_string(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        // The cast keeps bytes from 0x80 up from turning negative where char is signed, which
        // would pass the < 0x20 test and escape them.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// Writes the object form, spread over several lines, with all three fields.
std::string as_object(const Config& config) {
    return "{\n  \"maximized\": " + std::string(config.maximized ? "true" : "false") +
           ",\n  \"title\": " + json_string(config.title) + ",\n  \"url\": " + json_string(config.url) +
           "\n}\n";
}

// Writes the array form in the order url, title, maximized. A reader that takes three elements
// must accept this order for the round trip to hold.
std::string as_array(const Config& config) {
    return "[" + json_string(config.url) + "," + json_string(config.title) + "," +
           (config.maximized ? "true" : "false") + "]";
}

bool is_known_message(const std::string& message) {
    static constexpr std::array<std::string_view, 25> fixed = {
        "missing field `url`",
        "missing field `maximized`",
        "duplicate field `url`",
        "duplicate field `title`",
        "duplicate field `maximized`",
        "invalid length 0, expected struct Config with 3 elements",
        "invalid length 2, expected struct Config with 3 elements",
        "EOF while parsing a value",
        "EOF while parsing an object",
        "EOF while parsing a list",
        "EOF while parsing a string",
        "expected `:`",
        "expected `,` or `}`",
        "expected `,` or `]`",
        "expected ident",
        "expected value",
        "key must be a string",
        "trailing comma",
        "trailing characters",
        "invalid number",
        "number out of range",
        "invalid escape",
        "control character (\\u0000-\\u001F) found while parsing a string",
        "lone leading surrogate in hex escape",
        "unexpected end of hex escape",
    };
    // A message passes if it equals one of the fixed texts exactly.
    for (const std::string_view known : fixed) {
        if (message == known) return true;
    }
    const std::string_view view(message);
    // Otherwise only "invalid type: ..." messages pass, and only with one of the three endings.
    // For example, "invalid type: null, expected a string" passes.
    if (!view.starts_with("invalid type: ")) return false;
    return view.ends_with(", expected struct Config") || view.ends_with(", expected a string") ||
           view.ends_with(", expected a boolean");
}

// Lines count from 1; a column is at most the byte count of its line with its line feed, and
// column 0 only begins a line.
bool is_inside(const JsonError& error, std::string_view text) {
    if (error.line < 1) return false;
    std::size_t line_start = 0;
    // Skips error.line - 1 line feeds. If the text runs out of them first, the line lies past the
    // end.
    for (std::size_t line = 1; line < error.line; ++line) {
        const std::size_t feed = text.find('\n', line_start);
        if (feed == std::string_view::npos) return false;
        line_start = feed + 1;
    }
    const std::size_t feed = text.find('\n', line_start);
    const std::size_t line_length = (feed == std::string_view::npos ? text.size() : feed + 1) - line_start;
    return error.column <= line_length;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto result = config_from_json_text(text);
    // A rejection must carry a listed message and a position inside the text; nothing else is
    // checked.
    if (!result) {
        const JsonError& error = result.error();
        if (!is_known_message(error.message)) violated("unknown message", text, error.display());
        if (!is_inside(error, text)) violated("position outside the text", text, error.display());
        return 0;
    }
    // Both written forms must be accepted and compare equal to the first result.
    for (const std::string& written : {as_object(*result), as_array(*result)}) {
        const auto again = config_from_json_text(written);
        if (!again) violated("a written record is rejected", text, written + "\n" + again.error().display());
        if (!(*again == *result)) violated("a written record reads back differently", text, written);
    }
    return 0;
}
