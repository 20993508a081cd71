// The UTF-8 <-> UTF-16 conversion behind JniHelper's strings, on malformed input where a JVM
// would otherwise abort (-Xcheck:jni refuses invalid modified UTF-8 outright).
#include <gtest/gtest.h>

#include <string>

#include "engine/jni/Utf16Conversion.h"

namespace {

TEST(Utf16Conversion, MalformedUtf8BecomesReplacementCharacters) {
    struct Case {
        std::string input;
        std::u16string expected;
        size_t replaced;
    } cases[] = {
        {"abc", u"abc", 0},
        {"\xE4\xB8\xAD", u"\u4E2D", 0},
        {"\xF0\x9F\x98\x80", u"\U0001F600", 0},
        {"\xC0\x80", std::u16string(1, u'\0'), 0},       // modified UTF-8 NUL
        {"\xED\xA0\xBD\xED\xB8\x80", u"\U0001F600", 0},  // modified UTF-8 pair
        {"\xE4\xB8", u"\uFFFD", 1},                      // truncated at the end
        {"\xE4\xB8x", u"\uFFFDx", 1},                    // truncated in the middle
        {"\x80x", u"\uFFFDx", 1},                        // stray continuation
        {"\xC1\xBF", u"\uFFFD", 1},                      // overlong
        {"\xE0\x80\xAF", u"\uFFFD", 1},                  // overlong '/'
        {"\xF4\x90\x80\x80", u"\uFFFD", 1},              // beyond U+10FFFF
        {"\xED\xA0\xBDx", u"\uFFFDx", 1},                // high half alone
        {"\xED\xB8\x80", u"\uFFFD", 1},                  // low half alone
        {"\xFE\xFF", u"\uFFFD\uFFFD", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.input));
        std::u16string out = u"stale";
        EXPECT_EQ(engine::utf8ToUtf16(c.input.data(), c.input.size(), &out), c.replaced);
        EXPECT_EQ(out, c.expected);
    }
}

TEST(Utf16Conversion, Utf16EncodesPairsAndReplacesLoneSurrogates) {
    struct Case {
        std::u16string input;
        std::string expected;
        size_t replaced;
    } cases[] = {
        {u"\u4E2D\u6587", "\xE4\xB8\xAD\xE6\x96\x87", 0},
        {u"\U0001F600", "\xF0\x9F\x98\x80", 0},
        {std::u16string(1, u'\0'), std::string(1, '\0'), 0},
        {std::u16string{0xD83D}, "\xEF\xBF\xBD", 1},
        {std::u16string{0xDE00, 0xD83D}, "\xEF\xBF\xBD\xEF\xBF\xBD", 2},  // pair in the wrong order
    };
    for (const auto& c : cases) {
        std::string out = "stale";
        EXPECT_EQ(engine::utf16ToUtf8(c.input.data(), c.input.size(), &out), c.replaced);
        EXPECT_EQ(out, c.expected);
    }
}

}  // namespace
