#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "api/json_error.hpp"
#include "framework/expected.hpp"

namespace quorvale::api {

template <class T>
using JsonResult = framework::Expected<T, JsonError>;

// A forward-only reader over one JSON text, one token at a time. It never builds a value it
// skips, never recurses and never reads past the end of the text. Whitespace is space, tab,
// line feed and carriage return.
class JsonPullReader {
  public:
    explicit JsonPullReader(std::string_view text) : text_(text) {}

    // Skips whitespace; the next byte, not consumed, or none at the end of the text.
    std::optional<char> peek();
    // Consumes the byte that peek returned.
    void consume() { ++index_; }

    // At a double quote: the string with its escapes decoded. Surrogate escapes must pair up.
    JsonResult<std::string> read_string();
    // After the first letter of true, false or null: the remaining letters.
    JsonResult<void> read_literal_rest(std::string_view rest);
    // Skips one whole value of any kind and depth, validating its syntax, with a stack of one
    // byte per open bracket instead of recursion and without a depth limit.
    JsonResult<void> skip_value();
    // The next value, which is not of the kind the caller wanted: "invalid type: <what it
    // is>, expected <expected>". A literal, number or string is read whole to describe it,
    // an array or object is not entered. A malformed value gives its own syntax error.
    JsonError invalid_type(std::string_view expected);

    // An error where reading stopped: at the last byte consumed.
    JsonError error_here(std::string message) const;
    // An error at the next byte, or at the last one when the text has ended.
    JsonError error_at_next(std::string message) const;

  private:
    struct Position {
        std::size_t line;
        std::size_t column;
    };
    // The position just after `index` bytes: the column of byte index - 1, or column 0 of the
    // next line when that byte is a line feed.
    Position position_after(std::size_t index) const;
    // The line and column of the byte at `index` itself.
    Position position_of_byte(std::size_t index) const;
    JsonError error_at_byte(std::size_t index, std::string message) const;

    std::optional<char> peek_raw() const;
    bool at_end() const { return index_ >= text_.size(); }

    JsonResult<void> scan_string(std::string* decoded);
    JsonResult<void> scan_escape(std::string* decoded);
    JsonResult<unsigned> read_hex_escape();
    JsonResult<bool> scan_number(const char* message_at_end);
    JsonResult<void> skip_number();
    JsonResult<std::string> describe_number(bool negative);

    std::string_view text_;
    std::size_t index_ = 0;
};

}  // namespace quorvale::api
