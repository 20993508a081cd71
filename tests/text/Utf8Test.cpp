// UTF-8 decoding for text layout: valid sequences decode, malformed bytes become one replacement
// character each (nothing is skipped silently), and encoding round-trips.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text/Utf8.h"

namespace {

TEST(Utf8Test, DecodesAndReplacesMalformedBytes) {
    const uint32_t R = engine::kReplacementCharacter;
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<uint32_t> expected;
    };
    // Decoding goes on one byte after a failure. The surrogate ED A0 80 therefore gives three
    // replacements, and the cut-off E4 B8 gives two, not one for the whole sequence.
    const Case cases[] = {
        {"ascii", "ab", {'a', 'b'}},
        {"two, three and four bytes", "\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80", {0xE9, 0x4E2D, 0x1F600}},
        {"lone continuation", "\x80z", {R, 'z'}},
        {"truncated at the end", "a\xE4\xB8", {'a', R, R}},
        {"overlong slash", "\xC0\xAF", {R, R}},
        {"surrogate", "\xED\xA0\x80", {R, R, R}},
        {"above U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}},
        {"invalid lead byte", "\xFF", {R}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(engine::decodeUtf8(c.bytes), c.expected);
        // The length must agree with the decoder on bad input too, so each replacement counts as
        // one character.
        EXPECT_EQ(engine::utf8Length(c.bytes), c.expected.size());
    }
    std::vector<uint32_t> cps = {'x', 0xE9, 0x4E2D, 0x1F600};
    EXPECT_EQ(engine::decodeUtf8(engine::encodeUtf8(cps, 0, cps.size())), cps);
    // The range is counted in code points and its end is exclusive: 1 to 2 covers 0xE9 alone,
    // which encodes as C3 A9.
    EXPECT_EQ(engine::encodeUtf8(cps, 1, 2), "\xC3\xA9");
}

}  // namespace
