/*
 * Turns the page script's message text into what the bridge needs, at increasing cost.
 * read_bridge_head takes only the key and callback ids from a short start of the text.
 * well_formed_message_text repairs bad UTF-8 and unpaired surrogate escapes. read_bridge_envelope
 * streams the whole text through a SAX reader that keeps only a few members. parse_bridge_request
 * builds the full JSON value; callback_script goes the other way, turning a value into the script
 * that answers the page. Both readers end a parse by returning false from a callback.
 */
#include "bridge_message.hpp"

#include <optional>

#include "framework/hex_digit.hpp"
#include "framework/utf8.hpp"

namespace framework::detail {
namespace {

using nlohmann::json;

constexpr std::string_view replacement_escape = "\\ufffd";

// Value of the four hex digits at `at`, or nothing when fewer than four characters remain or one
// is not a hex digit; "00e9" gives 14*16+9 = 233.
std::optional<unsigned> hex_quad(std::string_view text, std::size_t at) {
    if (at + 4 > text.size()) return std::nullopt;
    unsigned value = 0;
    for (std::size_t i = at; i < at + 4; ++i) {
        const std::optional<unsigned> digit = hex_digit_value(text[i]);
        if (!digit) return std::nullopt;
        value = value * 16 + *digit;
    }
    return value;
}

// The \u escape at `at` (pointing at the backslash) is a high surrogate followed by the
// escape of a low one.
bool escapes_a_pair(std::string_view text, std::size_t at) {
    std::size_t next = at + 6;
    if (next + 2 > text.size() || text[next] != '\\' || text[next + 1] != 'u') return false;
    auto low = hex_quad(text, next + 2);
    return low && is_low_surrogate(*low);
}

// Reads only the members the bridge needs before the key check; every event costs constant
// memory (the parser itself keeps one bit per open level), so no depth can exhaust the stack.
class EnvelopeReader final : public nlohmann::json_sax<json> {
  public:
    // Every scalar goes through scalar(), but only an unsigned integer carries its number, so a
    // negative, fractional or non-number callback id counts as absent.
    bool null() override { return scalar(nullptr, nullptr); }
    bool boolean(bool) override { return scalar(nullptr, nullptr); }
    bool number_integer(number_integer_t) override { return scalar(nullptr, nullptr); }
    bool number_unsigned(number_unsigned_t value) override { return scalar(nullptr, &value); }
    bool number_float(number_float_t, const string_t&) override { return scalar(nullptr, nullptr); }
    bool string(string_t& value) override { return scalar(&value, nullptr); }
    bool binary(binary_t&) override { return scalar(nullptr, nullptr); }
    bool start_object(std::size_t) override { return open(true); }
    bool start_array(std::size_t) override { return open(false); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }
    // Only names at depth 1, the top object's members, are kept; keys of nested objects leave
    // field_ as it is.
    bool key(string_t& name) override {
        if (depth_ == 1) field_ = std::move(name);
        return true;
    }
    // Returning false stops the parse, and sax_parse then returns false.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

    Result<BridgeEnvelope> result(bool over_size) && {
        // A top-level array or scalar fails here even though it parsed.
        if (!is_object_) return fail("the page message is not a JSON object");
        // Each id counts only when its last occurrence was an unsigned integer.
        if (!success_ || !error_) return fail("the page message lacks a callback id");
        envelope_.success_callback = *success_;
        envelope_.error_callback = *error_;
        // An over-deep message is flagged during the parse, an over-long one only here, from the
        // size the caller measured.
        envelope_.over_limit = envelope_.over_limit || over_size;
        return std::move(envelope_);
    }

  private:
    // A value of the top object's member `field_`; later members of one name win, as in a
    // parsed object.
    void member(const string_t* text, const number_unsigned_t* number) {
        if (field_ == "key") {
            envelope_.key = text != nullptr ? *text : std::string();
        } else if (field_ == "success") {
            success_ = number != nullptr ? std::optional(*number) : std::nullopt;
        } else if (field_ == "error") {
            error_ = number != nullptr ? std::optional(*number) : std::nullopt;
        }
    }

    bool scalar(const string_t* text, const number_unsigned_t* number) {
        // Scalars deeper than the top object's members are skipped.
        if (depth_ == 1) member(text, number);
        return true;
    }

    bool open(bool object) {
        if (depth_ == 0) is_object_ = object;
        // A nested object or array as the value of key, success or error clears that member, as a
        // non-matching scalar would: {"success": [1]} leaves no success id.
        if (depth_ == 1) member(nullptr, nullptr);
        // Passing the limit marks the message but the parse goes on, so callback ids after the
        // deep part are still read; with a limit of 512 the first level over it is 513, the top
        // object being level 1.
        if (++depth_ > bridge_max_depth) envelope_.over_limit = true;
        return true;
    }

    bool close() {
        --depth_;
        return true;
    }

    BridgeEnvelope envelope_;
    std::optional<std::uint64_t> success_;
    std::optional<std::uint64_t> error_;
    std::string field_;
    std::size_t depth_ = 0;
    bool is_object_ = false;
};

// Takes the top object's first three members and stops the parse there.
class HeadReader final : public nlohmann::json_sax<json> {
  public:
    bool null() override { return value(nullptr, nullptr); }
    bool boolean(bool) override { return value(nullptr, nullptr); }
    bool number_integer(number_integer_t) override { return value(nullptr, nullptr); }
    bool number_unsigned(number_unsigned_t number) override { return value(nullptr, &number); }
    bool number_float(number_float_t, const string_t&) override { return value(nullptr, nullptr); }
    bool string(string_t& text) override { return value(&text, nullptr); }
    bool binary(binary_t&) override { return value(nullptr, nullptr); }
    bool start_object(std::size_t) override {
        // The first object opened is the top object; any later one is a member's value, which no
        // head member may be, so value() refuses it.
        if (opened_) return value(nullptr, nullptr);
        opened_ = true;
        return true;
    }
    bool start_array(std::size_t) override { return value(nullptr, nullptr); }
    // Reaching the end of the top object means fewer than three members were read.
    bool end_object() override { return false; }
    bool end_array() override { return false; }
    bool key(string_t& name) override {
        static constexpr std::string_view expected[] = {"key", "success", "error"};
        // Each name must be the one expected at its position; members_ is at most 2 here, since
        // the third value stops the parse.
        return name == expected[members_];
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

    Result<BridgeHead> result() && {
        if (members_ < 3) return fail("the page message does not start with its key and callback ids");
        return std::move(head_);
    }

  private:
    bool value(const string_t* text, const number_unsigned_t* number) {
        // A scalar outside any object is no head.
        if (!opened_) return false;
        if (members_ == 0) {
            // key must be a string, success and error unsigned integers, so -1 or 1.5 as an id
            // fails.
            if (text == nullptr) return false;
            head_.key = *text;
        } else {
            if (number == nullptr) return false;
            (members_ == 1 ? head_.success_callback : head_.error_callback) = *number;
        }
        // Nothing after the third member is read.
        return ++members_ < 3;
    }

    BridgeHead head_;
    std::size_t members_ = 0;
    bool opened_ = false;
};

}  // namespace

Result<BridgeHead> read_bridge_head(std::string_view start) {
    HeadReader reader;
    (void)json::sax_parse(start.begin(), start.end(), &reader);
    return std::move(reader).result();
}

std::string well_formed_message_text(std::string_view raw) {
    // Invalid UTF-8 bytes are replaced first; then one pass tracks whether it is inside a JSON
    // string, so only escapes within strings are examined.
    std::string text = to_valid_utf8(raw, Utf8Replacement::per_byte);
    std::string out;
    out.reserve(text.size());
    bool in_string = false;
    std::size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (!in_string) {
            // Outside strings, a quote opens one and every character is copied as it is.
            in_string = c == '"';
            out += c;
            ++i;
            continue;
        }
        if (c == '"') {
            in_string = false;
        } else if (c == '\\' && i + 1 < text.size()) {
            auto unit = text[i + 1] == 'u' ? hex_quad(text, i + 2) : std::nullopt;
            if (unit && is_high_surrogate(*unit) && escapes_a_pair(text, i)) {
                out.append(text, i, 12);
                i += 12;
            } else if (unit && (is_high_surrogate(*unit) || is_low_surrogate(*unit))) {
                out.append(replacement_escape);
                i += 6;
            } else {
                out.append(text, i, 2);
                i += 2;
            }
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

Result<BridgeEnvelope> read_bridge_envelope(std::string_view text) {
    EnvelopeReader reader;
    // The reader accepts every event except a parse error, so false here means the text itself is
    // not valid JSON.
    if (!json::sax_parse(text.begin(), text.end(), &reader)) return fail("the page message is no JSON text");
    // bridge_max_size is 16 * 1024 * 1024 = 16777216 bytes; a text one byte longer sets
    // over_limit.
    return std::move(reader).result(text.size() > bridge_max_size);
}

Result<BridgeRequest> parse_bridge_request(std::string_view text) {
    // With exceptions turned off, invalid JSON yields a discarded value instead of throwing.
    json message = json::parse(text, nullptr, false);
    if (message.is_discarded() || !message.is_object()) return fail("the page message is not a JSON object");
    auto command = message.find("cmd");
    if (command == message.end() || !command->is_string()) return fail("the page message names no command");
    BridgeRequest request;
    request.command = std::move(command->get_ref<std::string&>());
    auto arguments = message.find("args");
    // args may be any JSON value when present; only its absence gives an empty object.
    request.arguments = arguments != message.end() ? std::move(*arguments) : json::object();
    return request;
}

std::string callback_script(std::uint64_t callback, const nlohmann::json& value) {
    // Invalid UTF-8 inside a value becomes U+FFFD rather than breaking the answer.
    std::string json = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // Id 7 with the value {"a":1} gives window.__QUORVALE_CB__(7, {"a":1}); the compact dump has
    // no newlines.
    return "window.__QUORVALE_CB__(" + std::to_string(callback) + ", " + json + ")";
}

}  // namespace framework::detail
