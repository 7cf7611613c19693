/*
 * Implements the pull reader as one cursor, index_, moving forward over a borrowed string_view.
 * peek skips whitespace. The scanners advance over literals, strings, escapes and numbers, and
 * they either decode into a buffer or only validate. skip_value walks nested arrays and objects in
 * a loop, keeping its open brackets in a string. invalid_type reads the offending scalar to name
 * it, printing numbers as 64-bit integers or through float_text. Every failure becomes a JsonError
 * whose line and column are recomputed from a byte offset.
 */
#include "json_pull_reader.hpp"

#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <system_error>

#include "framework/hex_digit.hpp"
#include "framework/utf8.hpp"

namespace quorvale::api {
namespace {

using framework::append_utf8;
using framework::is_high_surrogate;
using framework::is_low_surrogate;
using framework::Unexpected;

bool is_whitespace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// The shortest digits that read back as the same double, written out without an exponent
// and always with a decimal point: 1.0, 0.000001, 18446744073709552000.0.
std::string float_text(double value) {
    // A double's shortest scientific form needs at most 24 bytes, as in -1.7976931348623157e+308;
    // if the conversion fails, the text is "?".
    char buffer[64];
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    if (ec != std::errc()) return "?";
    const std::string_view scientific(buffer, static_cast<std::size_t>(end - buffer));
    const std::size_t e = scientific.find('e');
    const bool negative = scientific.front() == '-';
    std::string digits;
    // Keeps the mantissa digits only, without sign or point: 1.8446744073709552e+19 gives digits
    // 18446744073709552 and exponent 19.
    for (const char c : scientific.substr(0, e)) {
        if (is_digit(c)) digits += c;
    }
    int exponent = 0;
    // from_chars does not accept a leading plus sign, so it is stepped over; a minus is parsed
    // with the digits.
    std::from_chars(scientific.data() + e + 1 + (scientific[e + 1] == '+'),
                    scientific.data() + scientific.size(), exponent);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    // Trailing zeros are trimmed down to at least one digit, so 1.0, written 1e+00, arrives as
    // digits 1 and exponent 0 and leaves through the middle branch as 1.0.
    std::string text = negative ? "-" : "";
    const int digit_count = static_cast<int>(digits.size());
    // The point comes first, then -exponent - 1 zeros: 1e-06 gives 0., five zeros and 1, that is
    // 0.000001.
    if (exponent < 0) {
        text += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else if (exponent >= digit_count - 1) {
        text += digits + std::string(static_cast<std::size_t>(exponent - (digit_count - 1)), '0') + ".0";
    } else {
        // The point falls inside the digits: 1.2345e+02 has digits 12345 and the point after three
        // of them, giving 123.45.
        const auto point = static_cast<std::size_t>(exponent + 1);
        text += digits.substr(0, point) + "." + digits.substr(point);
    }
    return text;
}

// For a number that does not read as a double: whether it is too large rather than too
// close to zero.
bool is_beyond_double_range(std::string_view number) {
    // Works from digit counts and the exponent without converting. For 1e400 the first digit's
    // power is 1 - 0 - 1 + 400 = 400, which is too large. For 0.001e-400 there is one integer
    // digit, three leading zeros and exponent -400, so 1 - 3 - 1 - 400 = -403, which is too small.
    std::size_t i = number.front() == '-' ? 1 : 0;
    long long integer_digits = 0;
    long long leading_zeros = 0;  // before the first significant digit, over both parts
    bool significant = false;
    const auto take_digit = [&](char c) {
        if (!significant && c == '0') {
            ++leading_zeros;
        } else {
            significant = true;
        }
    };
    for (; i < number.size() && is_digit(number[i]); ++i) {
        take_digit(number[i]);
        ++integer_digits;
    }
    if (i < number.size() && number[i] == '.') {
        for (++i; i < number.size() && is_digit(number[i]); ++i) take_digit(number[i]);
    }
    // All digits are zero, so the value is zero, which is not beyond the range.
    if (!significant) return false;
    long long exponent = 0;
    if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
        ++i;
        const bool negative_exponent = i < number.size() && number[i] == '-';
        if (i < number.size() && (number[i] == '+' || number[i] == '-')) ++i;
        // The exponent stops growing at a trillion, so a long run of exponent digits cannot
        // overflow long long.
        constexpr long long saturated = 1'000'000'000'000LL;
        for (; i < number.size() && is_digit(number[i]); ++i) {
            if (exponent < saturated) exponent = exponent * 10 + (number[i] - '0');
        }
        if (negative_exponent) exponent = -exponent;
    }
    // The power of ten of the first significant digit.
    return integer_digits - leading_zeros - 1 + exponent >= 0;
}

}  // namespace

std::optional<char> JsonPullReader::peek_raw() const {
    if (at_end()) return std::nullopt;
    return text_[index_];
}

std::optional<char> JsonPullReader::peek() {
    while (!at_end() && is_whitespace(text_[index_])) ++index_;
    return peek_raw();
}

JsonPullReader::Position JsonPullReader::position_after(std::size_t index) const {
    const std::string_view before = text_.substr(0, index);
    const std::size_t last_line_feed = before.rfind('\n');
    const std::size_t line_start = last_line_feed == std::string_view::npos ? 0 : last_line_feed + 1;
    std::size_t line = 1;
    for (std::size_t i = 0; i < line_start; ++i) line += text_[i] == '\n';
    return {line, index - line_start};
}

JsonPullReader::Position JsonPullReader::position_of_byte(std::size_t index) const {
    Position position = position_after(index);
    // position_after(index) names byte index - 1, so one column is added to name byte index
    // itself.
    return {position.line, position.column + 1};
}

JsonError JsonPullReader::error_at_byte(std::size_t index, std::string message) const {
    const Position position = position_of_byte(index);
    return JsonError{std::move(message), position.line, position.column};
}

JsonError JsonPullReader::error_here(std::string message) const {
    const Position position = position_after(index_);
    return JsonError{std::move(message), position.line, position.column};
}

JsonError JsonPullReader::error_at_next(std::string message) const {
    // With no next byte, the error falls back to the last byte consumed.
    if (at_end()) return error_here(std::move(message));
    return error_at_byte(index_, std::move(message));
}

JsonResult<void> JsonPullReader::read_literal_rest(std::string_view rest) {
    for (const char expected : rest) {
        if (at_end()) return Unexpected(error_here("EOF while parsing a value"));
        const char actual = text_[index_++];
        // index_ has already passed the wrong byte, so error_here points at it: nulx fails at the
        // x.
        if (actual != expected) return Unexpected(error_here("expected ident"));
    }
    return {};
}

JsonResult<unsigned> JsonPullReader::read_hex_escape() {
    // With fewer than four bytes left, the reader jumps to the end, so the error is EOF at the
    // last byte whatever those bytes are.
    if (text_.size() - index_ < 4) {
        index_ = text_.size();
        return Unexpected(error_here("EOF while parsing a string"));
    }
    unsigned value = 0;
    for (int k = 0; k < 4; ++k) {
        const std::optional<unsigned> digit = framework::hex_digit_value(text_[index_]);
        // index_ has not yet moved past this byte, so the error names the offending digit.
        if (!digit) return Unexpected(error_at_byte(index_, "invalid escape"));
        value = value * 16 + *digit;
        ++index_;
    }
    return value;
}

// After the backslash. With `decoded` the escape is decoded and surrogate escapes must pair
// up; without it the escape is only checked.
JsonResult<void> JsonPullReader::scan_escape(std::string* decoded) {
    if (at_end()) return Unexpected(error_here("EOF while parsing a string"));
    const char kind = text_[index_++];
    char plain;
    switch (kind) {
        case '"':
            plain = '"';
            break;
        case '\\':
            plain = '\\';
            break;
        case '/':
            plain = '/';
            break;
        case 'b':
            plain = '\b';
            break;
        case 'f':
            plain = '\f';
            break;
        case 'n':
            plain = '\n';
            break;
        case 'r':
            plain = '\r';
            break;
        case 't':
            plain = '\t';
            break;
        case 'u': {
            auto unit = read_hex_escape();
            if (!unit) return Unexpected(std::move(unit).error());
            // When only checking, the unit is not examined, so surrogates need not pair here;
            // read_string still rejects such a string.
            if (decoded == nullptr) return {};
            const unsigned first = *unit;
            // A low surrogate may not come first.
            if (is_low_surrogate(first)) {
                return Unexpected(error_here("lone leading surrogate in hex escape"));
            }
            if (!is_high_surrogate(first)) {
                append_utf8(*decoded, first);
                return {};
            }
            // A high surrogate: a low one must follow as a second \u escape.
            for (const char expected : {'\\', 'u'}) {
                if (at_end()) return Unexpected(error_here("EOF while parsing a string"));
                if (text_[index_++] != expected)
                    return Unexpected(error_here("unexpected end of hex escape"));
            }
            auto second = read_hex_escape();
            if (!second) return Unexpected(std::move(second).error());
            // The second escape must hold a low surrogate; otherwise the error points at its last
            // hex digit.
            if (!is_low_surrogate(*second)) {
                return Unexpected(error_here("lone leading surrogate in hex escape"));
            }
            append_utf8(*decoded, framework::surrogate_pair_code_point(first, *second));
            return {};
        }
        default:
            // The escape letter is already consumed, so index_ - 1 points the error at it: a
            // backslash followed by q fails at the q.
            return Unexpected(error_at_byte(index_ - 1, "invalid escape"));
    }
    if (decoded != nullptr) *decoded += plain;
    return {};
}

// After the opening quote, up to and including the closing one.
JsonResult<void> JsonPullReader::scan_string(std::string* decoded) {
    // run_start marks the start of a stretch without escapes, which is appended in one piece when
    // a quote or backslash ends it.
    std::size_t run_start = index_;
    while (true) {
        while (!at_end()) {
            const char c = text_[index_];
            // Raw bytes below 0x20 stop the run, while bytes from 0x80 up pass without any UTF-8
            // check.
            if (c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20) break;
            ++index_;
        }
        if (at_end()) return Unexpected(error_here("EOF while parsing a string"));
        const char c = text_[index_];
        if (decoded != nullptr) decoded->append(text_.substr(run_start, index_ - run_start));
        if (c == '"') {
            ++index_;
            return {};
        }
        if (c != '\\') {
            return Unexpected(
                error_at_byte(index_, "control character (\\u0000-\\u001F) found while parsing a string"));
        }
        ++index_;
        auto escape = scan_escape(decoded);
        if (!escape) return escape;
        // After an escape, a new run starts at the byte that follows it.
        run_start = index_;
    }
}

JsonResult<std::string> JsonPullReader::read_string() {
    // The caller must stand on the quote; this is not checked.
    ++index_;  // the opening quote
    std::string decoded;
    auto scanned = scan_string(&decoded);
    if (!scanned) return Unexpected(std::move(scanned).error());
    return decoded;
}

// The number's syntax, from its first digit on; gives whether it is whole (no fraction, no
// exponent). Where the text ends inside the number, the error is `message_at_end`: a skipped
// value calls that an invalid number, a described one a value cut short.
JsonResult<bool> JsonPullReader::scan_number(const char* message_at_end) {
    // At the end of the text the lambda gives NUL, which matches no digit, dot or e test, so the
    // scans stop inside the text.
    const auto peek_or_null = [this]() -> char { return at_end() ? '\0' : text_[index_]; };

    if (at_end()) return Unexpected(error_here(message_at_end));
    const char first = text_[index_++];
    if (first == '0') {
        // A leading zero may not be followed by a digit: 012 fails at the 1.
        if (is_digit(peek_or_null())) return Unexpected(error_at_next("invalid number"));
    } else if (first >= '1' && first <= '9') {
        while (is_digit(peek_or_null())) ++index_;
    } else {
        // Reached only when a minus is followed by a non-digit; the error names that byte, which
        // is already consumed.
        return Unexpected(error_here("invalid number"));
    }
    bool whole = true;
    if (peek_or_null() == '.') {
        whole = false;
        ++index_;
        // If the text ends right after the point, as in 1., the error is message_at_end; 1.x gives
        // invalid number at the x.
        if (!is_digit(peek_or_null()))
            return Unexpected(error_at_next(at_end() ? message_at_end : "invalid number"));
        while (is_digit(peek_or_null())) ++index_;
    }
    if (peek_or_null() == 'e' || peek_or_null() == 'E') {
        whole = false;
        ++index_;
        if (peek_or_null() == '+' || peek_or_null() == '-') ++index_;
        // The text ends after the e or its sign, as in 1e or 1e+; 1ex instead fails at the x.
        if (at_end()) return Unexpected(error_here(message_at_end));
        if (!is_digit(text_[index_++])) return Unexpected(error_here("invalid number"));
        while (is_digit(peek_or_null())) ++index_;
    }
    // 12 is whole; 12.0 and 1e2 are not.
    return whole;
}

JsonResult<void> JsonPullReader::skip_number() {
    // A skipped number cut short by the end of the text is reported as an invalid number.
    auto scanned = scan_number("invalid number");
    if (!scanned) return Unexpected(std::move(scanned).error());
    return {};
}

JsonResult<void> JsonPullReader::skip_value() {
    // One byte per open bracket: '[' or '{'.
    std::string open_brackets;
    // Each turn handles one value, or opens one container, together with what follows it. Depth
    // lives only in open_brackets, so each level of nesting costs one byte.
    while (true) {
        // Read one value, or open one array or object.
        auto next = peek();
        if (!next) return Unexpected(error_at_next("EOF while parsing a value"));
        bool opened = false;
        switch (*next) {
            case 'n':
            case 't':
            case 'f': {
                ++index_;
                // The first letter picks the rest to match: n needs ull, t needs rue and f needs
                // alse.
                auto literal = read_literal_rest(*next == 'n' ? "ull" : *next == 't' ? "rue" : "alse");
                if (!literal) return literal;
                break;
            }
            case '"': {
                ++index_;
                auto string = scan_string(nullptr);
                if (!string) return string;
                break;
            }
            case '[':
            case '{':
                ++index_;
                open_brackets += *next;
                opened = true;
                break;
            default:
                // The minus is consumed here because scan_number starts at a digit; a lone - then
                // fails as an invalid number.
                if (*next != '-' && !is_digit(*next)) return Unexpected(error_at_next("expected value"));
                if (*next == '-') ++index_;
                if (auto number = skip_number(); !number) return number;
        }

        // A scalar with no bracket open is the whole value.
        if (open_brackets.empty()) return {};

        // After a value a comma or the close of the innermost bracket may follow; right after
        // an opening bracket its close may follow, or the first member.
        bool accept_comma = !opened;
        while (true) {
            const char bracket = open_brackets.back();
            auto after = peek();
            if (!after) {
                return Unexpected(error_at_next(bracket == '[' ? "EOF while parsing a list"
                                                               : "EOF while parsing an object"));
            }
            // A comma sends the loop back for the next value, so in [1,] the ] meets the value
            // switch and fails with expected value.
            if (*after == ',' && accept_comma) {
                ++index_;
                break;
            }
            const bool closes = (*after == ']' && bracket == '[') || (*after == '}' && bracket == '{');
            if (!closes) {
                if (accept_comma) {
                    return Unexpected(
                        error_at_next(bracket == '[' ? "expected `,` or `]`" : "expected `,` or `}`"));
                }
                // Nothing closes right after an opening bracket, so the first member is read next.
                break;
            }
            ++index_;
            open_brackets.pop_back();
            if (open_brackets.empty()) return {};
            // A closed container is itself a value in its parent, so a comma or another close may
            // follow: [[1]] closes twice here.
            accept_comma = true;
        }

        // Inside an object, each member, the first or one after a comma, starts with a string key
        // and a colon; the key is only scanned, not decoded.
        if (open_brackets.back() == '{') {
            auto quote = peek();
            if (!quote) return Unexpected(error_at_next("EOF while parsing an object"));
            if (*quote != '"') return Unexpected(error_at_next("key must be a string"));
            ++index_;
            auto key = scan_string(nullptr);
            if (!key) return key;
            auto colon = peek();
            if (!colon) return Unexpected(error_at_next("EOF while parsing an object"));
            if (*colon != ':') return Unexpected(error_at_next("expected `:`"));
            ++index_;
        }
    }
}

// After an optional minus sign. Whole numbers that fit 64 bits are integers; everything else
// is described as a double.
JsonResult<std::string> JsonPullReader::describe_number(bool negative) {
    // The caller has consumed the minus, so the described text starts one byte back.
    const std::size_t start = negative ? index_ - 1 : index_;
    auto scanned = scan_number("EOF while parsing a value");
    if (!scanned) return Unexpected(std::move(scanned).error());
    const bool whole = *scanned;

    const std::string_view number = text_.substr(start, index_ - start);
    const char* const begin = number.data();
    const char* const end = number.data() + number.size();
    if (whole) {
        // -9223372036854775808 still fits int64; -9223372036854775809 is described as a double.
        if (negative) {
            std::int64_t value;
            const auto parsed = std::from_chars(begin, end, value);
            // "-0" is no integer: it is the double minus zero.
            if (parsed.ec == std::errc() && value != 0) return "integer `" + std::to_string(value) + "`";
        } else {
            std::uint64_t value;
            const auto parsed = std::from_chars(begin, end, value);
            // Values up to 18446744073709551615 are integers; 18446744073709551616 overflows and
            // is described as floating point `18446744073709552000.0`.
            if (parsed.ec == std::errc()) return "integer `" + std::to_string(value) + "`";
        }
    }
    double value;
    const auto parsed = std::from_chars(begin, end, value);
    // from_chars reports both overflow and underflow this way, so is_beyond_double_range decides
    // which one happened; an underflow such as -1e-400 is described as -0.0.
    if (parsed.ec == std::errc::result_out_of_range) {
        // Beyond the range of a double, or so close to zero that it reads as zero.
        if (!is_beyond_double_range(number))
            return "floating point `" + float_text(negative ? -0.0 : 0.0) + "`";
        // Too large, as with 1e400: the error points at the number's last byte.
        return Unexpected(error_here("number out of range"));
    }
    return "floating point `" + float_text(value) + "`";
}

// peek_raw skips no whitespace, so the caller must already stand on the value, as after peek.
JsonError JsonPullReader::invalid_type(std::string_view expected) {
    const auto described = [&]() -> JsonResult<std::string> {
        // At the end of the text NUL falls to the default case and gives expected value.
        switch (peek_raw().value_or('\0')) {
            case 'n': {
                ++index_;
                auto rest = read_literal_rest("ull");
                if (!rest) return Unexpected(std::move(rest).error());
                return std::string("null");
            }
            case 't': {
                ++index_;
                auto rest = read_literal_rest("rue");
                if (!rest) return Unexpected(std::move(rest).error());
                return std::string("boolean `true`");
            }
            case 'f': {
                ++index_;
                auto rest = read_literal_rest("alse");
                if (!rest) return Unexpected(std::move(rest).error());
                return std::string("boolean `false`");
            }
            case '-':
                ++index_;
                return describe_number(true);
            case '"': {
                auto text = read_string();
                if (!text) return Unexpected(std::move(text).error());
                return "string " + quoted_for_display(*text);
            }
            case '[':
                // Brackets are not consumed, so error_here then points at the last byte read
                // before the bracket.
                return std::string("sequence");
            case '{':
                return std::string("map");
            default:
                if (is_digit(peek_raw().value_or('\0'))) return describe_number(false);
                return Unexpected(error_at_next("expected value"));
        }
    }();
    // A syntax error met while reading the value replaces the type error.
    if (!described) return described.error();
    // For a scalar the position is its last byte, as in invalid type: integer `7`, expected
    // followed by the caller's text.
    return error_here("invalid type: " + *described + ", expected " + std::string(expected));
}

}  // namespace quorvale::api
