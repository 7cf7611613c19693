/*
 * Checks, repairs and edits UTF-8 text. sequence_at classifies the sequence at one offset by its
 * lead byte and the allowed range of each following byte; find_utf8_fault walks the text with it
 * and stops at the first fault, and to_valid_utf8 walks it the same way, copying valid sequences
 * and writing U+FFFD for faulty ones. append_utf8 encodes one code point, and the drop functions
 * remove one character at either end.
 */
#include "framework/utf8.hpp"

namespace framework {
namespace {

bool is_continuation(char byte) {
    // Continuation bytes have the form 10xxxxxx.
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

enum class SequenceKind { valid, invalid, cut_short };

struct Sequence {
    SequenceKind kind;
    std::size_t length;  // of the valid sequence, or of the part that stands for one fault
};

// The sequence that starts at `at` (< bytes.size()). The first byte that cannot continue it
// ends it: an invalid sequence is what came before that byte, counted from the lead.
Sequence sequence_at(std::string_view bytes, std::size_t at) {
    const auto lead = static_cast<unsigned char>(bytes[at]);
    if (lead < 0x80) return {SequenceKind::valid, 1};
    std::size_t width;
    // Some leads narrow the second byte's range; every later byte only needs to be a continuation
    // byte.
    unsigned char second_low = 0x80, second_high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        width = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        width = 3;
        if (lead == 0xE0) second_low = 0xA0;   // overlong forms
        if (lead == 0xED) second_high = 0x9F;  // UTF-16 surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        width = 4;
        if (lead == 0xF0) second_low = 0x90;   // overlong forms
        if (lead == 0xF4) second_high = 0x8F;  // above U+10FFFF
    } else {
        return {SequenceKind::invalid, 1};  // a continuation byte, C0, C1 or F5 to FF
    }
    for (std::size_t k = 1; k < width; ++k) {
        // Example: "\xE2\x82" at the end of the input is cut short with length 2.
        if (at + k >= bytes.size()) return {SequenceKind::cut_short, k};
        const auto byte = static_cast<unsigned char>(bytes[at + k]);
        const bool fits =
            k == 1 ? (byte >= second_low && byte <= second_high) : is_continuation(bytes[at + k]);
        // Example: "\xE0\x80\x80" fails at its second byte, which is below 0xA0, giving an invalid
        // sequence of length 1.
        if (!fits) return {SequenceKind::invalid, k};
    }
    return {SequenceKind::valid, width};
}

}  // namespace

std::optional<Utf8Fault> find_utf8_fault(std::string_view bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
        const Sequence sequence = sequence_at(bytes, at);
        switch (sequence.kind) {
            case SequenceKind::valid:
                at += sequence.length;
                break;
            case SequenceKind::invalid:
                return Utf8Fault{at, sequence.length};
            case SequenceKind::cut_short:
                // The input ended inside a sequence, so the fault has no invalid length.
                return Utf8Fault{at, std::nullopt};
        }
    }
    return std::nullopt;
}

std::string to_valid_utf8(std::string_view bytes, Utf8Replacement replacement) {
    constexpr std::string_view replacement_character = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        const Sequence sequence = sequence_at(bytes, at);
        if (sequence.kind == SequenceKind::valid) {
            out.append(bytes.substr(at, sequence.length));
        } else if (replacement == Utf8Replacement::per_sequence) {
            out.append(replacement_character);
        } else {
            // Example: "\xF0\x9F\x98A" gives one replacement per_sequence or three otherwise, then
            // "A".
            for (std::size_t k = 0; k < sequence.length; ++k) out.append(replacement_character);
        }
        at += sequence.length;
    }
    return out;
}

void append_utf8(std::string& out, char32_t code_point) {
    const auto byte = [&out](char32_t value) { out += static_cast<char>(value); };
    if (code_point < 0x80) {
        byte(code_point);
    } else if (code_point < 0x800) {
        // U+00E9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
        byte(0xC0 | code_point >> 6);
        byte(0x80 | (code_point & 0x3F));
    } else if (code_point < 0x10000) {
        byte(0xE0 | code_point >> 12);
        byte(0x80 | (code_point >> 6 & 0x3F));
        byte(0x80 | (code_point & 0x3F));
    } else {
        byte(0xF0 | code_point >> 18);
        byte(0x80 | (code_point >> 12 & 0x3F));
        byte(0x80 | (code_point >> 6 & 0x3F));
        byte(0x80 | (code_point & 0x3F));
    }
}

void drop_first_character(std::string& text) {
    if (text.empty()) return;
    // On valid UTF-8 this removes exactly one code point; the first byte goes whatever it is.
    std::size_t end = 1;
    while (end < text.size() && is_continuation(text[end])) ++end;
    text.erase(0, end);
}

void drop_last_character(std::string& text) {
    if (text.empty()) return;
    // Walks back over continuation bytes to the lead byte of the last character.
    std::size_t start = text.size() - 1;
    while (start > 0 && is_continuation(text[start])) --start;
    text.erase(start);
}

}  // namespace framework
