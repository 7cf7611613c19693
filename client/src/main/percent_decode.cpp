#include "percent_decode.hpp"

#include <cstring>

namespace quorvale {
namespace {

int hex_value(unsigned char byte) {
    if (byte >= '0' && byte <= '9') return byte - '0';
    if (byte >= 'A' && byte <= 'F') return byte - 'A' + 10;
    if (byte >= 'a' && byte <= 'f') return byte - 'a' + 10;
    return -1;
}

bool is_continuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

}  // namespace

DecodedBytes percent_decode_bytes(std::string_view input) {
    const std::size_t first_percent = input.find('%');
    if (first_percent == std::string_view::npos) return input;

    const std::size_t n = input.size();
    // One allocation of exactly the input's length: every step writes at most as many bytes
    // as it consumes, so the buffer never grows.
    std::string output(n, '\0');
    char* out = output.data();
    std::memcpy(out, input.data(), first_percent);
    std::size_t written = first_percent;

    std::size_t i = first_percent;
    while (i < n) {
        const std::size_t next_percent = input.find('%', i);
        const std::size_t plain_end = next_percent == std::string_view::npos ? n : next_percent;
        std::memcpy(out + written, input.data() + i, plain_end - i);
        written += plain_end - i;
        i = plain_end;
        if (i == n) break;

        // input[i] is '%'.
        if (i + 2 >= n) {
            // Too short to be an escape: the '%' and what little follows are copied.
            std::memcpy(out + written, input.data() + i, n - i);
            written += n - i;
            break;
        }
        const int high = hex_value(static_cast<unsigned char>(input[i + 1]));
        const int low = hex_value(static_cast<unsigned char>(input[i + 2]));
        if (high >= 0 && low >= 0) {
            out[written++] = static_cast<char>(high * 16 + low);
            i += 3;
        } else if (high < 0) {
            // input[i + 1] may itself open an escape.
            out[written++] = '%';
            i += 1;
        } else {
            // input[i + 2] may itself open an escape.
            out[written++] = '%';
            out[written++] = input[i + 1];
            i += 2;
        }
    }
    output.resize(written);  // shrinking keeps the buffer
    return output;
}

std::optional<Utf8Fault> find_utf8_fault(std::string_view bytes) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char lead = data[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // The first byte that cannot continue the sequence ends it: the invalid part is what
        // came before that byte, counted from the lead.
        std::size_t width;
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
            return Utf8Fault{i, 1};  // a continuation byte, C0, C1 or F5 to FF
        }
        for (std::size_t k = 1; k < width; ++k) {
            if (i + k >= n) return Utf8Fault{i, std::nullopt};
            const unsigned char byte = data[i + k];
            const bool fits = k == 1 ? (byte >= second_low && byte <= second_high) : is_continuation(byte);
            if (!fits) return Utf8Fault{i, k};
        }
        i += width;
    }
    return std::nullopt;
}

framework::Expected<DecodedText, Utf8Error> percent_decode_text(std::string_view input) {
    DecodedBytes decoded = percent_decode_bytes(input);
    if (std::holds_alternative<std::string_view>(decoded))
        return DecodedText(std::get<std::string_view>(decoded));
    std::string& buffer = std::get<std::string>(decoded);
    if (auto fault = find_utf8_fault(buffer)) {
        return framework::Unexpected(Utf8Error{std::move(buffer), fault->valid_up_to, fault->invalid_length});
    }
    return DecodedText(std::move(buffer));
}

std::string_view bytes_of(const DecodedBytes& decoded) {
    if (const auto* view = std::get_if<std::string_view>(&decoded)) return *view;
    return std::get<std::string>(decoded);
}

std::string describe(const Utf8Error& error) {
    if (error.invalid_length) {
        return "invalid utf-8 sequence of " + std::to_string(*error.invalid_length) + " bytes from index " +
               std::to_string(error.valid_up_to);
    }
    return "incomplete utf-8 byte sequence from index " + std::to_string(error.valid_up_to);
}

}  // namespace quorvale
