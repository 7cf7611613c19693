#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/error.hpp"

namespace framework {

// A semantic version (major.minor.patch with optional pre-release and build parts).
struct SemanticVersion {
    std::uint64_t major = 0;
    std::uint64_t minor = 0;
    std::uint64_t patch = 0;
    std::string pre_release;
    std::string build;
    std::string text() const;
    bool operator==(const SemanticVersion&) const = default;
};

Result<SemanticVersion> parse_semantic_version(std::string_view text);

}  // namespace framework
