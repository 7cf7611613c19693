#include "framework/percent_decode.hpp"

#include <cstring>

#include "framework/hex_digit.hpp"
#include "framework/utf8.hpp"

namespace framework {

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
        const auto high = hex_digit_value(input[i + 1]);
        const auto low = hex_digit_value(input[i + 2]);
        if (high && low) {
            out[written++] = static_cast<char>(*high * 16 + *low);
            i += 3;
        } else if (!high) {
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

Expected<DecodedText, Utf8Error> percent_decode_text(std::string_view input) {
    DecodedBytes decoded = percent_decode_bytes(input);
    if (std::holds_alternative<std::string_view>(decoded))
        return DecodedText(std::get<std::string_view>(decoded));
    std::string& buffer = std::get<std::string>(decoded);
    if (auto fault = find_utf8_fault(buffer)) {
        return Unexpected(Utf8Error{std::move(buffer), fault->valid_up_to, fault->invalid_length});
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

}  // namespace framework
