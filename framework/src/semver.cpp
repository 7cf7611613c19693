/*
 * Parses and prints semantic versions of the form major.minor.patch with optional pre-release and
 * build parts. Parsing splits off the build at the first '+', then the pre-release at the first
 * '-' of what is left, then reads three dot-separated numbers; text() puts the parts back in that
 * order.
 */
#include "framework/semver.hpp"

#include <charconv>

namespace framework {
namespace {

bool parse_number(std::string_view part, std::uint64_t& out) {
    // Empty parts and leading zeros such as "01" fail, while "0" passes. Values beyond 64 bits
    // fail through from_chars's error.
    if (part.empty() || (part.size() > 1 && part[0] == '0')) return false;
    auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), out);
    return error == std::errc{} && end == part.data() + part.size();
}

// Each dot-separated identifier must be non-empty and made of ASCII letters, digits and '-':
// "rc.1" passes, "rc..1" and "rc_1" fail.
bool valid_identifiers(std::string_view text) {
    if (text.empty()) return false;
    std::size_t start = 0;
    while (true) {
        std::size_t dot = text.find('.', start);
        std::string_view id =
            text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (id.empty()) return false;
        for (char c : id) {
            bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
            if (!ok) return false;
        }
        if (dot == std::string_view::npos) return true;
        start = dot + 1;
    }
}

}  // namespace

std::string SemanticVersion::text() const {
    std::string out = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
    if (!pre_release.empty()) out += "-" + pre_release;
    if (!build.empty()) out += "+" + build;
    return out;
}

Result<SemanticVersion> parse_semantic_version(std::string_view text) {
    SemanticVersion version;
    std::string_view rest = text;
    // The '+' is looked for first, so a '-' inside build metadata, as in "1.0.0+a-b", is not taken
    // for a pre-release.
    if (auto plus = rest.find('+'); plus != std::string_view::npos) {
        version.build = std::string(rest.substr(plus + 1));
        if (!valid_identifiers(version.build))
            return fail("invalid build metadata in version '" + std::string(text) + "'");
        rest = rest.substr(0, plus);
    }
    if (auto dash = rest.find('-'); dash != std::string_view::npos) {
        version.pre_release = std::string(rest.substr(dash + 1));
        if (!valid_identifiers(version.pre_release))
            return fail("invalid pre-release in version '" + std::string(text) + "'");
        rest = rest.substr(0, dash);
    }
    std::uint64_t* parts[] = {&version.major, &version.minor, &version.patch};
    for (int i = 0; i < 3; ++i) {
        std::size_t dot = rest.find('.');
        if ((i < 2) != (dot != std::string_view::npos))
            return fail("version '" + std::string(text) + "' is not major.minor.patch");
        if (!parse_number(rest.substr(0, dot), *parts[i]))
            return fail("invalid number in version '" + std::string(text) + "'");
        rest = dot == std::string_view::npos ? std::string_view{} : rest.substr(dot + 1);
    }
    return version;
}

}  // namespace framework
