/*
 * Tests percent decoding into raw bytes and into UTF-8 text, and the UTF-8 fault check applied to
 * decoded bytes. A replaced global operator new counts every allocation of the program, and
 * AllocationCount turns that into a before-and-after difference. With it the tests show that input
 * without '%' comes back as a view of the input with no allocation. They also show that decoding
 * allocates one buffer of the input's length, which ends up in the result or in the error.
 * Parameterized suites list valid inputs with their text, and invalid ones with decoded bytes,
 * valid prefix length and fault length.
 */
#include <gtest/gtest.h>

#include "case_name.hpp"

#include <atomic>
#include <cstdlib>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "framework/percent_decode.hpp"
#include "framework/utf8.hpp"

// Every allocation of this test program is counted, so a test can show that a call
// allocated nothing, or exactly once. (GCC cannot see that these replacements pair up.)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
// The tests read the counter before and after calls on one thread, so relaxed ordering is enough.
std::atomic<long> allocations{0};
}

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, so a zero-size request asks for one byte, and a real null becomes
    // bad_alloc as operator new must throw.
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
// Both delete forms pair with the malloc above; the sized form ignores its size.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace framework {
namespace {

using namespace std::string_literals;

class AllocationCount {
  public:
    // A snapshot at construction; made() counts allocations since then from any thread.
    AllocationCount() : start_(allocations.load()) {}
    long made() const { return allocations.load() - start_; }

  private:
    long start_;
};

struct TextCase {
    std::string input;
    std::string decoded;
};

class DecodesText : public testing::TestWithParam<TextCase> {};

TEST_P(DecodesText, IntoANewBuffer) {
    const TextCase& c = GetParam();
    auto result = percent_decode_text(c.input);
    ASSERT_TRUE(result.has_value()) << describe(result.error());
    EXPECT_TRUE(std::holds_alternative<std::string>(*result)) << "a '%' always gives a new buffer";
    EXPECT_EQ(text_of(*result), c.decoded);
}

// The cases show the rule: '%' followed by two hex digits of either case becomes one byte, and
// otherwise the '%' is kept and scanning moves on by one character. For "%%41" the first '%' is
// followed by '%', so it stays, then "%41" gives "A". "%2541" gives "%41" because decoding runs
// once, and '+' stays '+'.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecodesText,
    testing::Values(TextCase{"%41", "A"}, TextCase{"%4a", "J"}, TextCase{"%4A", "J"}, TextCase{"%4", "%4"},
                    TextCase{"%", "%"}, TextCase{"ab%", "ab%"}, TextCase{"%%", "%%"}, TextCase{"%%41", "%A"},
                    TextCase{"%4%41", "%4A"}, TextCase{"%zz", "%zz"}, TextCase{"%4G", "%4G"},
                    TextCase{"%G4", "%G4"}, TextCase{"%2541", "%41"}, TextCase{"a+b%20c", "a+b c"},
                    TextCase{"100%", "100%"}, TextCase{"%C3%A9", "\xC3\xA9"}, TextCase{"%c3%a9", "\xC3\xA9"},
                    TextCase{"%C3%a9", "\xC3\xA9"}, TextCase{"%00", "\0"s},
                    TextCase{"%F0%9F%98%80", "\xF0\x9F\x98\x80"},
                    TextCase{"%e2%82%ac x %7e", "\xE2\x82\xAC x ~"},
                    TextCase{"C:%5CProgram Files%5C", "C:\\Program Files\\"}, TextCase{"%%%", "%%%"},
                    TextCase{"%4%", "%4%"}, TextCase{"%41%42%43", "ABC"}),
    test_names::NamedBy<&TextCase::input>{});

struct FaultCase {
    std::string input;
    std::string decoded;
    // valid_up_to counts the decoded bytes that are valid before the fault, and invalid_length is
    // nullopt when the input ends inside a sequence that could still be completed.
    std::size_t valid_up_to;
    std::optional<std::size_t> invalid_length;
};

class RejectsText : public testing::TestWithParam<FaultCase> {};

TEST_P(RejectsText, WithTheFirstFault) {
    const FaultCase& c = GetParam();
    auto result = percent_decode_text(c.input);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().bytes, c.decoded);
    EXPECT_EQ(result.error().valid_up_to, c.valid_up_to);
    EXPECT_EQ(result.error().invalid_length, c.invalid_length);
}

// Example: "ab%C3%28" decodes to "ab" plus two bytes, and the second cannot continue the first.
// That gives valid_up_to 2 and invalid_length 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, RejectsText,
    testing::Values(FaultCase{"%FF", "\xFF", 0, 1}, FaultCase{"%C3", "\xC3", 0, std::nullopt},
                    FaultCase{"ab%C3%28", "ab\xC3(", 2, 1},
                    // A surrogate, an overlong form and code points above U+10FFFF.
                    FaultCase{"%ED%A0%80", "\xED\xA0\x80", 0, 1}, FaultCase{"%C0%80", "\xC0\x80", 0, 1},
                    FaultCase{"%E0%80%80", "\xE0\x80\x80", 0, 1},
                    FaultCase{"%F4%90%80%80", "\xF4\x90\x80\x80", 0, 1},
                    FaultCase{"%F5%80", "\xF5\x80", 0, 1}, FaultCase{"x%80", "x\x80", 1, 1},
                    // The invalid sequence is as long as the bytes that could still continue it.
                    FaultCase{"%E2%82x", "\xE2\x82x", 0, 2}, FaultCase{"%F0%9F%98x", "\xF0\x9F\x98x", 0, 3},
                    FaultCase{"%F0%9F%98", "\xF0\x9F\x98", 0, std::nullopt},
                    FaultCase{"%C3%A9%E2%82", "\xC3\xA9\xE2\x82", 2, std::nullopt},
                    FaultCase{"%ED%9F%BF%ED%B0%80", "\xED\x9F\xBF\xED\xB0\x80", 3, 1}),
    test_names::NamedBy<&FaultCase::input>{});

// Each input is copied into a std::string before the counter starts, so only the two decode calls
// are measured. Both must hand back a string_view with the input's own data pointer.
TEST(PercentDecode, WithoutPercentGivesTheInputItselfWithoutAllocating) {
    for (const std::string input : {"", "abc", "http://localhost:8080/a+b?c=d", "\xC3\xA9t\xC3\xA9"}) {
        const AllocationCount count;
        const DecodedBytes bytes = percent_decode_bytes(input);
        auto text = percent_decode_text(input);
        EXPECT_EQ(count.made(), 0) << input;

        ASSERT_TRUE(std::holds_alternative<std::string_view>(bytes));
        EXPECT_EQ(std::get<std::string_view>(bytes).data(), input.data());
        EXPECT_EQ(std::get<std::string_view>(bytes).size(), input.size());
        ASSERT_TRUE(text.has_value());
        ASSERT_TRUE(std::holds_alternative<std::string_view>(*text));
        EXPECT_EQ(std::get<std::string_view>(*text).data(), input.data());
    }
}

TEST(PercentDecode, TextWithoutPercentIsNotValidatedAgain) {
    // Not UTF-8, but without a '%' it is handed back as it came.
    const std::string input = "\xFF\xFE";
    // Without a '%' the text path returns the input as it came, even though these bytes would fail
    // the UTF-8 check.
    auto text = percent_decode_text(input);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(std::get<std::string_view>(*text).data(), input.data());
}

TEST(PercentDecode, AllocatesOnceAndHandsTheBufferOnWithoutACopy) {
    // Long enough that the buffer cannot live inside the string object itself.
    const std::string input =
        "http://localhost/" + std::string(200, 'x') + "%20%C3%A9" + std::string(100, 'y');
    const AllocationCount count;
    auto text = percent_decode_text(input);
    EXPECT_EQ(count.made(), 1);
    ASSERT_TRUE(text.has_value());
    const std::string& buffer = std::get<std::string>(*text);
    EXPECT_EQ(buffer, "http://localhost/" + std::string(200, 'x') + " \xC3\xA9" + std::string(100, 'y'));
    // Decoding can only shrink the text, since each "%XX" becomes one byte, so a capacity equal to
    // input.size() means the first buffer was neither regrown nor copied.
    EXPECT_EQ(buffer.capacity(), input.size()) << "allocated once with the input's length, never grown";
}

TEST(PercentDecode, ErrorOwnsTheOneBuffer) {
    // One hundred plain bytes then one invalid decoded byte: the single allocation is the buffer
    // the error keeps, and the fault sits at index 100.
    const std::string input = std::string(100, 'a') + "%FF";
    const AllocationCount count;
    auto text = percent_decode_text(input);
    EXPECT_EQ(count.made(), 1);
    ASSERT_FALSE(text.has_value());
    EXPECT_EQ(text.error().valid_up_to, 100u);
    EXPECT_EQ(describe(text.error()), "invalid utf-8 sequence of 1 bytes from index 100");
}

TEST(PercentDecode, BytesNeedNotBeText) {
    // The byte path does no UTF-8 check, and the s suffix keeps the embedded NUL in the expected
    // string.
    const DecodedBytes bytes = percent_decode_bytes("%FF%00%fe");
    EXPECT_EQ(bytes_of(bytes), "\xFF\0\xFE"s);
}

TEST(PercentDecode, DescribesACutShortSequence) {
    auto text = percent_decode_text("ab%C3");
    ASSERT_FALSE(text.has_value());
    EXPECT_EQ(describe(text.error()), "incomplete utf-8 byte sequence from index 2");
}

TEST(Utf8Fault, AcceptsTheEdgesOfEachRange) {
    // Boundary sequences around the ranges the rejection cases probe; find_utf8_fault must report
    // no fault for any of them.
    for (const std::string valid : {"\x7F", "\xC2\x80", "\xDF\xBF", "\xE0\xA0\x80", "\xED\x9F\xBF",
                                    "\xEE\x80\x80", "\xEF\xBF\xBF", "\xF0\x90\x80\x80", "\xF4\x8F\xBF\xBF"}) {
        EXPECT_EQ(find_utf8_fault(valid), std::nullopt) << testing::PrintToString(valid);
    }
}

}  // namespace
}  // namespace framework
