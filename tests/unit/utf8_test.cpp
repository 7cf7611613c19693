#include "framework/utf8.hpp"

#include <gtest/gtest.h>

#include <string>

namespace framework {
namespace {

constexpr const char* fffd = "\xEF\xBF\xBD";

struct ReplacementCase {
    std::string bytes;
    std::string per_sequence;
    std::string per_byte;
};

TEST(ToValidUtf8, ReplacesEachInvalidSequenceOrEachOfItsBytes) {
    const std::string r = fffd;
    const ReplacementCase cases[] = {
        {"", "", ""},
        {"a\xC3\xA9z", "a\xC3\xA9z", "a\xC3\xA9z"},
        {"a\xFF", "a" + r, "a" + r},
        {"\x80\x80", r + r, r + r},
        // The lead and the bytes that could still continue it are one invalid sequence.
        {"\xE2\x82x", r + "x", r + r + "x"},
        {"\xF0\x9F\x98x", r + "x", r + r + r + "x"},
        // Cut short by the end.
        {"ab\xF0\x9F", "ab" + r, "ab" + r + r},
        // An overlong lead is invalid alone; the byte after it is a lone continuation.
        {"\xE0\x80", r + r, r + r},
        {"\xED\xA0\x80", r + r + r, r + r + r},
    };
    for (const ReplacementCase& c : cases) {
        EXPECT_EQ(to_valid_utf8(c.bytes), c.per_sequence) << testing::PrintToString(c.bytes);
        EXPECT_EQ(to_valid_utf8(c.bytes, Utf8Replacement::per_byte), c.per_byte)
            << testing::PrintToString(c.bytes);
    }
}

}  // namespace
}  // namespace framework
