#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "framework/error.hpp"

namespace framework {

// A compiled regular expression (PCRE2 with UTF and UCP, so \w is Unicode-aware).
class Pattern {
  public:
    const std::string& text() const { return text_; }
    // Unanchored search; the pattern carries its own anchors.
    bool search(std::string_view subject) const;

    struct Code;

  private:
    friend Result<Pattern> compile_pattern(std::string_view text);
    std::string text_;
    std::shared_ptr<Code> code_;
};

Result<Pattern> compile_pattern(std::string_view text);

}  // namespace framework
