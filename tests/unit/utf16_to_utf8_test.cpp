/*
 * Checks utf8_from_utf16 against a table of UTF-16 inputs and their expected UTF-8 bytes, or
 * against std::nullopt where a surrogate is unpaired, alone or in the wrong order.
 */
#include "api/utf16_to_utf8.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using quorvale::api::utf8_from_utf16;

TEST(Utf8FromUtf16, ConvertsWellFormedTextAndRefusesUnpairedSurrogates) {
    struct Case {
        std::u16string utf16;
        // std::nullopt means the conversion must refuse the input rather than return any string.
        std::optional<std::string> utf8;
    };
    const Case cases[] = {
        {u"", ""},
        {u"Mira.Castellan", "Mira.Castellan"},
        {u"j\u00fcrgen", "j\xc3\xbcrgen"},                            // two UTF-8 bytes
        {u"\u5c71\u7530", "\xe5\xb1\xb1\xe7\x94\xb0"},                // three
        {u"\u07ff\u0800\uffff", "\xdf\xbf\xe0\xa0\x80\xef\xbf\xbf"},  // the edges of each length
        {u"a\U0001F642b",
         "a\xf0\x9f\x99\x82"
         "b"},  // a surrogate pair
        {u"\U00010000\U0010FFFF", "\xf0\x90\x80\x80\xf4\x8f\xbf\xbf"},
        {std::u16string(1, u'\0'), std::string(1, '\0')},
        {std::u16string{u'a', char16_t{0xD83D}}, std::nullopt},              // high at the end
        {std::u16string{char16_t{0xD83D}, u'a'}, std::nullopt},              // high, no low
        {std::u16string{char16_t{0xDE42}, u'a'}, std::nullopt},              // low alone
        {std::u16string{char16_t{0xDE42}, char16_t{0xD83D}}, std::nullopt},  // pair reversed
        {std::u16string{char16_t{0xD83D}, char16_t{0xD83D}, char16_t{0xDE42}}, std::nullopt},
    };
    for (const auto& c : cases) {
        // Each case is labelled by its expected bytes, so every refused case shares the one label
        // "<refused>".
        SCOPED_TRACE(c.utf8.value_or("<refused>"));
        // Comparing optionals checks both that a refusal is a nullopt and that an accepted input
        // gives exactly these bytes.
        EXPECT_EQ(utf8_from_utf16(c.utf16), c.utf8);
    }
}

}  // namespace
