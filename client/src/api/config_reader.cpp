/*
 * Parses a Config from JSON text with a pull reader, taking either an object with the keys url,
 * title and maximized, or an array holding them in that order. Every helper peeks before it
 * consumes and returns the first error it meets. Unknown object keys are skipped, url and
 * maximized are required, and a missing title becomes an empty string. Errors about the record
 * itself carry no position until finish gives them the reader's position after the closing bracket
 * has been looked at.
 */
#include "config_reader.hpp"

#include <optional>
#include <string>
#include <utility>

namespace quorvale::api {
namespace {

using framework::Unexpected;

// Errors of the record itself (a missing or duplicate field, a wrong length) are found where
// the reader stands before the closing bracket, and take their position only after the
// closing bracket has been looked at; line 0 marks them until then.
JsonError record_error(std::string message) {
    return JsonError{std::move(message), 0, 0};
}
bool lacks_position(const JsonError& error) {
    return error.line == 0;
}

// Only peeks, so on a wrong type the reader is not moved; read_string starts at the opening quote.
JsonResult<std::string> read_string_value(JsonPullReader& reader) {
    const auto next = reader.peek();
    if (!next) return Unexpected(reader.error_at_next("EOF while parsing a value"));
    if (*next != '"') return Unexpected(reader.invalid_type("a string"));
    return reader.read_string();
}

JsonResult<bool> read_bool_value(JsonPullReader& reader) {
    const auto next = reader.peek();
    if (!next) return Unexpected(reader.error_at_next("EOF while parsing a value"));
    // The first letter alone picks the literal; read_literal_rest checks the remaining letters, so
    // "tru" fails there and not as a wrong type.
    if (*next != 't' && *next != 'f') return Unexpected(reader.invalid_type("a boolean"));
    reader.consume();
    auto rest = reader.read_literal_rest(*next == 't' ? "rue" : "alse");
    if (!rest) return Unexpected(std::move(rest).error());
    return *next == 't';
}

JsonResult<void> expect_colon(JsonPullReader& reader) {
    const auto next = reader.peek();
    if (!next) return Unexpected(reader.error_at_next("EOF while parsing an object"));
    if (*next != ':') return Unexpected(reader.error_at_next("expected `:`"));
    reader.consume();
    return {};
}

// Where the next member starts: true at a key's opening quote, false at the closing brace.
JsonResult<bool> next_member(JsonPullReader& reader, bool first) {
    // For the first member no comma is expected, so "{}" ends at once, while "{," fails with "key
    // must be a string".
    auto next = reader.peek();
    if (!next) return Unexpected(reader.error_at_next("EOF while parsing an object"));
    if (*next == '}') return false;
    if (!first) {
        if (*next != ',') return Unexpected(reader.error_at_next("expected `,` or `}`"));
        reader.consume();
        next = reader.peek();
        if (!next) return Unexpected(reader.error_at_next("EOF while parsing a value"));
        // "{"url":"a",}" ends here with a trailing comma, not with a complaint about the key.
        if (*next == '}') return Unexpected(reader.error_at_next("trailing comma"));
    }
    if (*next != '"') return Unexpected(reader.error_at_next("key must be a string"));
    return true;
}

template <class T>
JsonResult<void> read_field(JsonPullReader& reader, std::optional<T>& slot, const char* name,
                            JsonResult<T> (*read_value)(JsonPullReader&)) {
    // A repeated field fails before its colon and value are looked at.
    if (slot) return Unexpected(record_error(std::string("duplicate field `") + name + "`"));
    if (auto colon = expect_colon(reader); !colon) return colon;
    auto value = read_value(reader);
    if (!value) return Unexpected(std::move(value).error());
    slot = std::move(*value);
    return {};
}

JsonResult<Config> read_members(JsonPullReader& reader) {
    std::optional<std::string> url;
    std::optional<std::string> title;
    std::optional<bool> maximized;
    // first is true only on the first pass, which is the one member that may start without a
    // comma.
    for (bool first = true;; first = false) {
        auto member = next_member(reader, first);
        if (!member) return Unexpected(std::move(member).error());
        if (!*member) break;

        auto key = reader.read_string();
        if (!key) return Unexpected(std::move(key).error());
        JsonResult<void> read;
        if (*key == "url") {
            read = read_field(reader, url, "url", read_string_value);
        } else if (*key == "title") {
            read = read_field(reader, title, "title", read_string_value);
        } else if (*key == "maximized") {
            read = read_field(reader, maximized, "maximized", read_bool_value);
        } else if (read = expect_colon(reader); read) {
            read = reader.skip_value();
        }
        if (!read) return Unexpected(std::move(read).error());
    }
    // url is checked before maximized, so an object lacking both reports only url.
    if (!url) return Unexpected(record_error("missing field `url`"));
    if (!maximized) return Unexpected(record_error("missing field `maximized`"));
    return Config{std::move(*url), title.value_or(std::string()), *maximized};
}

JsonResult<void> close_object(JsonPullReader& reader) {
    // After read_members succeeds, the reader stands at the closing brace, and this step consumes
    // it.
    const auto next = reader.peek();
    if (!next) return Unexpected(reader.error_at_next("EOF while parsing an object"));
    if (*next == '}') {
        reader.consume();
        return {};
    }
    if (*next == ',') return Unexpected(reader.error_at_next("trailing comma"));
    return Unexpected(reader.error_at_next("trailing characters"));
}

// One element of the array form, or none at its closing bracket.
template <class T>
JsonResult<std::optional<T>> next_element(JsonPullReader& reader, bool first,
                                          JsonResult<T> (*read_value)(JsonPullReader&)) {
    // This mirrors next_member for arrays and returns an empty optional at ']' without consuming
    // it.
    auto next = reader.peek();
    if (!next) return Unexpected(reader.error_at_next("EOF while parsing a list"));
    if (*next == ']') return std::optional<T>();
    if (!first) {
        if (*next != ',') return Unexpected(reader.error_at_next("expected `,` or `]`"));
        reader.consume();
        next = reader.peek();
        if (!next) return Unexpected(reader.error_at_next("EOF while parsing a value"));
        if (*next == ']') return Unexpected(reader.error_at_next("trailing comma"));
    }
    auto value = read_value(reader);
    if (!value) return Unexpected(std::move(value).error());
    return std::optional<T>(std::move(*value));
}

JsonResult<Config> read_elements(JsonPullReader& reader) {
    constexpr const char* expected_length = ", expected struct Config with 3 elements";
    auto url = next_element(reader, true, read_string_value);
    if (!url) return Unexpected(std::move(url).error());
    // "[]" fails here as "invalid length 0".
    if (!*url) return Unexpected(record_error(std::string("invalid length 0") + expected_length));
    auto title = next_element(reader, false, read_string_value);
    if (!title) return Unexpected(std::move(title).error());
    // A missing title is allowed only where the array ends, so the length reported is 2.
    auto maximized = next_element(reader, false, read_bool_value);
    if (!maximized) return Unexpected(std::move(maximized).error());
    // For "["a","b"]", the third call meets ']' and the record fails with "invalid length 2".
    if (!*maximized) return Unexpected(record_error(std::string("invalid length 2") + expected_length));
    return Config{std::move(**url), title->value_or(std::string()), **maximized};
}

JsonResult<void> close_array(JsonPullReader& reader) {
    const auto next = reader.peek();
    if (!next) return Unexpected(reader.error_at_next("EOF while parsing a list"));
    if (*next == ']') {
        reader.consume();
        return {};
    }
    // After three elements, a comma followed by ']' is a trailing comma; any other character, such
    // as a fourth element in "["a","b",true,1]", is reported as trailing characters at that
    // character.
    if (*next == ',') {
        reader.consume();
        const auto after = reader.peek();
        if (after == ']') return Unexpected(reader.error_at_next("trailing comma"));
    }
    return Unexpected(reader.error_at_next("trailing characters"));
}

// The closing bracket is looked at even after a failure inside; the first failure wins, and
// a failure without a position takes the one after that look.
JsonResult<Config> finish(JsonPullReader& reader, JsonResult<Config> record, JsonResult<void> closed) {
    if (!record) {
        JsonError error = std::move(record).error();
        if (lacks_position(error)) {
            // The empty message is not used; only the line and column are taken from it.
            const JsonError here = reader.error_here(std::string());
            error.line = here.line;
            error.column = here.column;
        }
        return Unexpected(std::move(error));
    }
    // The closing error is reported only when the record itself was read without error.
    if (!closed) return Unexpected(std::move(closed).error());
    return record;
}

}  // namespace

JsonResult<Config> deserialize_config(JsonPullReader& reader) {
    const auto next = reader.peek();
    if (!next) return Unexpected(reader.error_at_next("EOF while parsing a value"));
    if (*next == '{') {
        // The opening bracket is consumed before the members or elements are read, so those
        // readers start at the first key or element.
        reader.consume();
        auto record = read_members(reader);
        auto closed = close_object(reader);
        return finish(reader, std::move(record), std::move(closed));
    }
    if (*next == '[') {
        reader.consume();
        auto record = read_elements(reader);
        auto closed = close_array(reader);
        return finish(reader, std::move(record), std::move(closed));
    }
    // Any other first character, such as a number, fails as a wrong type named "struct Config".
    return Unexpected(reader.invalid_type("struct Config"));
}

JsonResult<Config> config_from_json_text(std::string_view text) {
    JsonPullReader reader(text);
    auto record = deserialize_config(reader);
    if (!record) return record;
    // A complete value followed by anything the reader can still peek fails, so "{...}}" is
    // rejected after a valid record.
    if (reader.peek()) return Unexpected(reader.error_at_next("trailing characters"));
    return record;
}

}  // namespace quorvale::api
