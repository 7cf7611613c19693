// Compiles a regular expression with PCRE2 in UTF-8 mode and searches text with it. A Pattern
// keeps its source text and a Code held through a shared pointer, and the Code frees the compiled
// program when its last holder goes. Each search makes its own MatchData sized for the pattern and
// frees it on return, so no match state lives between calls.
#define PCRE2_CODE_UNIT_WIDTH 8
#include "framework/pattern.hpp"

#include <pcre2.h>

namespace framework {

struct Pattern::Code {
    pcre2_code* code = nullptr;
    Code() = default;
    Code(const Code&) = delete;
    Code& operator=(const Code&) = delete;
    ~Code() { pcre2_code_free(code); }
};

namespace {
struct MatchData {
    explicit MatchData(const pcre2_code* code) : data(pcre2_match_data_create_from_pattern(code, nullptr)) {}
    ~MatchData() { pcre2_match_data_free(data); }
    MatchData(const MatchData&) = delete;
    MatchData& operator=(const MatchData&) = delete;
    pcre2_match_data* data;
};
}  // namespace

// On failure the message gives PCRE2's own text and the code-unit offset in the pattern where
// compiling stopped; a Pattern is only built once compiling has succeeded.
Result<Pattern> compile_pattern(std::string_view text) {
    int error_code = 0;
    PCRE2_SIZE error_offset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(),
                                     PCRE2_UTF | PCRE2_UCP, &error_code, &error_offset, nullptr);
    if (code == nullptr) {
        PCRE2_UCHAR message[256];
        pcre2_get_error_message(error_code, message, sizeof message);
        return fail("pattern does not compile at offset " + std::to_string(error_offset) + ": " +
                    reinterpret_cast<const char*>(message));
    }
    Pattern pattern;
    pattern.text_ = std::string(text);
    pattern.code_ = std::make_shared<Pattern::Code>();
    pattern.code_->code = code;
    return pattern;
}

bool Pattern::search(std::string_view subject) const {
    // A Pattern that never compiled matches nothing.
    if (!code_) return false;
    MatchData match(code_->code);
    if (match.data == nullptr) return false;
    // Invalid UTF-8 in the subject makes pcre2_match fail, which counts as no match.
    int result = pcre2_match(code_->code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), 0, 0,
                             match.data, nullptr);
    // Every negative result, "no match" included, counts as false.
    return result >= 0;
}

}  // namespace framework
