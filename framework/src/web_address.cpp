/*
 * Parses an address the way a browser reads its start, keeping the scheme, a port other than the
 * scheme's default, and the host with its kind. The text is cleaned, the scheme read and lowered,
 * the authority found after the slashes, its user part dropped, and host and port split. The host
 * then goes through parse_host, which decodes and checks hosts of special schemes and turns hosts
 * ending in a number into dotted IPv4 text. Path, query and fragment are not kept.
 */
#include "web_address.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "framework/hex_digit.hpp"
#include "framework/percent_decode.hpp"
#include "framework/utf8.hpp"

namespace framework::detail {
namespace {

bool is_ascii_alpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool is_ascii_digit(char c) {
    return c >= '0' && c <= '9';
}
bool is_ascii_hex(char c) {
    return hex_digit_value(c).has_value();
}
char to_ascii_lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string ascii_lower(std::string_view text) {
    std::string lowered(text);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), to_ascii_lower);
    return lowered;
}

// Leading and trailing controls and spaces go, tabs and line breaks anywhere go: the
// browser does the same before it parses an address.
std::string clean_address(std::string_view text) {
    // Every byte from 0x00 to 0x20 counts, space included.
    auto is_c0_or_space = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    while (!text.empty() && is_c0_or_space(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_c0_or_space(text.back())) text.remove_suffix(1);
    std::string cleaned;
    cleaned.reserve(text.size());
    for (char c : text) {
        if (c != '\t' && c != '\n' && c != '\r') cleaned.push_back(c);
    }
    return cleaned;
}

std::optional<unsigned> default_port(std::string_view scheme) {
    if (scheme == "http" || scheme == "ws") return 80;
    if (scheme == "https" || scheme == "wss") return 443;
    if (scheme == "ftp") return 21;
    return std::nullopt;
}

bool is_special(std::string_view scheme) {
    // The schemes with a default port, plus "file", count as special and get the stricter host
    // rules.
    return default_port(scheme).has_value() || scheme == "file";
}

bool is_forbidden_host_char(char c) {
    constexpr std::string_view forbidden = " #/:<>?@[\\]^|";
    auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f || forbidden.find(c) != std::string_view::npos;
}

bool is_forbidden_domain_char(char c) {
    // A '%' left over after decoding cannot be part of a domain.
    return is_forbidden_host_char(c) || c == '%';
}

// Splits on every dot and keeps empty labels: "a..b" gives "a", "" and "b", and "" gives one empty
// label.
std::vector<std::string_view> split_labels(std::string_view host) {
    std::vector<std::string_view> labels;
    std::size_t start = 0;
    while (true) {
        std::size_t dot = host.find('.', start);
        labels.push_back(
            host.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return labels;
}

// A host whose last label is a number is an IPv4 address (or no valid host at all), never
// a name: "127.1" and "0x7f.1" are the loopback address too.
bool ends_in_number(std::string_view host) {
    auto labels = split_labels(host);
    // One trailing dot is ignored, as in "127.0.0.1.", but a host that is only a dot is no number.
    if (labels.back().empty()) {
        if (labels.size() == 1) return false;
        labels.pop_back();
    }
    std::string_view last = labels.back();
    if (!last.empty() && std::all_of(last.begin(), last.end(), is_ascii_digit)) return true;
    if (last.size() >= 2 && last[0] == '0' && (last[1] == 'x' || last[1] == 'X')) {
        return std::all_of(last.begin() + 2, last.end(), is_ascii_hex);
    }
    return false;
}

std::optional<std::uint64_t> parse_ipv4_number(std::string_view text) {
    if (text.empty()) return std::nullopt;
    int radix = 10;
    // "0x7f" reads as hex 127, "010" as octal 8, and "09" fails since 9 is no octal digit; "0x"
    // alone reads as 0.
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        radix = 16;
        text.remove_prefix(2);
    } else if (text.size() >= 2 && text[0] == '0') {
        radix = 8;
        text.remove_prefix(1);
    }
    std::uint64_t value = 0;
    for (char c : text) {
        const std::optional<unsigned> digit = hex_digit_value(c);
        if (!digit || *digit >= static_cast<unsigned>(radix)) return std::nullopt;
        value = value * radix + *digit;
        // Stopping once past 32 bits keeps value * 16 from ever overflowing 64 bits.
        if (value > 0xffffffffULL) return std::nullopt;
    }
    return value;
}

std::optional<std::string> parse_ipv4(std::string_view host) {
    auto labels = split_labels(host);
    // A trailing dot is dropped once, so at most four numbers may remain.
    if (labels.size() > 1 && labels.back().empty()) labels.pop_back();
    if (labels.size() > 4) return std::nullopt;
    std::vector<std::uint64_t> numbers;
    for (auto label : labels) {
        auto number = parse_ipv4_number(label);
        if (!number) return std::nullopt;
        numbers.push_back(*number);
    }
    for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
        if (numbers[i] > 255) return std::nullopt;
    }
    std::uint64_t limit = 1ULL << (8 * (5 - numbers.size()));
    if (numbers.back() >= limit) return std::nullopt;
    std::uint64_t address = numbers.back();
    for (std::size_t i = 0; i + 1 < numbers.size(); ++i) address += numbers[i] << (8 * (3 - i));
    return std::to_string((address >> 24) & 0xff) + "." + std::to_string((address >> 16) & 0xff) + "." +
           std::to_string((address >> 8) & 0xff) + "." + std::to_string(address & 0xff);
}

bool looks_like_ipv6(std::string_view inner) {
    // Only the characters are checked: hex digits, colons and dots with at least one colon. The
    // text is kept as written, lower-cased and without brackets.
    if (inner.find(':') == std::string_view::npos) return false;
    return std::all_of(inner.begin(), inner.end(),
                       [](char c) { return is_ascii_hex(c) || c == ':' || c == '.'; });
}

struct HostPart {
    HostKind kind;
    std::string text;
};

std::optional<HostPart> parse_host(std::string_view raw, bool special) {
    if (raw.empty()) {
        // Special schemes need a host; the others may have none.
        if (special) return std::nullopt;
        return HostPart{HostKind::none, {}};
    }
    if (raw.front() == '[') {
        if (raw.back() != ']') return std::nullopt;
        std::string_view inner = raw.substr(1, raw.size() - 2);
        if (!looks_like_ipv6(inner)) return std::nullopt;
        return HostPart{HostKind::ipv6, ascii_lower(inner)};
    }
    if (!special) {
        // Other schemes keep their host as written.
        if (std::any_of(raw.begin(), raw.end(), is_forbidden_host_char)) return std::nullopt;
        return HostPart{HostKind::domain, std::string(raw)};
    }
    // Checked whether or not anything was decoded: the address itself may be no UTF-8.
    const DecodedBytes decoded = percent_decode_bytes(raw);
    if (find_utf8_fault(bytes_of(decoded))) return std::nullopt;
    // "EXAMPLE%2Ecom" decodes and lowers to "example.com"; only ASCII letters change case.
    std::string host = ascii_lower(bytes_of(decoded));
    if (host.empty() || std::any_of(host.begin(), host.end(), is_forbidden_domain_char)) return std::nullopt;
    if (ends_in_number(host)) {
        auto ipv4 = parse_ipv4(host);
        if (!ipv4) return std::nullopt;
        return HostPart{HostKind::ipv4, *ipv4};
    }
    return HostPart{HostKind::domain, host};
}

// Host and port of an authority without its user part; the first colon outside the
// brackets of an IPv6 address starts the port.
bool split_host_port(std::string_view authority, std::string_view& host, std::string_view& port) {
    bool in_brackets = false;
    for (std::size_t i = 0; i < authority.size(); ++i) {
        char c = authority[i];
        if (c == '[') in_brackets = true;
        if (c == ']') in_brackets = false;
        // "[::1]:8080" gives host "[::1]" and port "8080".
        if (c == ':' && !in_brackets) {
            host = authority.substr(0, i);
            port = authority.substr(i + 1);
            return true;
        }
    }
    host = authority;
    port = {};
    // An unclosed '[' makes the authority invalid.
    return !in_brackets;
}

}  // namespace

std::optional<WebAddress> parse_web_address(std::string_view text) {
    std::string cleaned = clean_address(text);
    std::string_view rest = cleaned;

    std::size_t colon = rest.find(':');
    // The scheme must start with a letter and end at the first colon: "1x:a" and ":a" fail.
    if (colon == std::string_view::npos || colon == 0 || !is_ascii_alpha(rest[0])) return std::nullopt;
    for (char c : rest.substr(0, colon)) {
        if (!is_ascii_alpha(c) && !is_ascii_digit(c) && c != '+' && c != '-' && c != '.') return std::nullopt;
    }
    WebAddress address;
    address.scheme = ascii_lower(rest.substr(0, colon));
    rest.remove_prefix(colon + 1);
    const bool special = is_special(address.scheme);

    auto is_slash = [special](char c) { return c == '/' || (special && c == '\\'); };
    std::size_t slashes = 0;
    while (slashes < rest.size() && is_slash(rest[slashes])) ++slashes;
    if (address.scheme == "file" || !special) {
        // Only "//" opens an authority here; without it the address has no host.
        if (slashes < 2) return address;
        rest.remove_prefix(2);
    } else {
        // The web schemes take any run of slashes, and no slash at all, before the host.
        rest.remove_prefix(slashes);
    }

    std::string_view end_chars = special ? std::string_view("/\\?#") : std::string_view("/?#");
    std::string_view authority = rest.substr(0, rest.find_first_of(end_chars));
    // The last '@' ends the user part, so a user part that itself holds '@' is dropped whole.
    if (std::size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);

    std::string_view host_text;
    std::string_view port_text;
    if (!split_host_port(authority, host_text, port_text)) return std::nullopt;

    if (!port_text.empty()) {
        if (!std::all_of(port_text.begin(), port_text.end(), is_ascii_digit)) return std::nullopt;
        unsigned long port = 0;
        for (char c : port_text) {
            port = port * 10 + static_cast<unsigned>(c - '0');
            // Checked after each digit, so a long run of digits cannot overflow.
            if (port > 65535) return std::nullopt;
        }
        if (default_port(address.scheme) != static_cast<unsigned>(port))
            address.port = static_cast<unsigned>(port);
    }

    if (address.scheme == "file" && host_text.empty()) return address;
    auto host = parse_host(host_text, special);
    if (!host) return std::nullopt;
    // "localhost" in a file address counts as no host.
    if (address.scheme == "file" && host->kind == HostKind::domain && host->text == "localhost")
        return address;
    address.host_kind = host->kind;
    address.host = std::move(host->text);
    return address;
}

}  // namespace framework::detail
