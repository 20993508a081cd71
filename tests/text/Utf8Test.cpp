// UTF-8 decoding for text layout: valid sequences decode, malformed bytes become one replacement
// character each (nothing is skipped silently), and encoding round-trips; the one-character
// primitives and the cuts built on them never split a character.
#include <gtest/gtest.h>

#include <algorithm>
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

// One character at the start of `bytes`: its well-formed length (0 when malformed) and what
// decodeUtf8At makes of it.
TEST(Utf8Test, MeasuresAndDecodesOneCharacter) {
    const uint32_t R = engine::kReplacementCharacter;
    struct Case {
        const char* name;
        std::string bytes;
        size_t wellFormed;
        uint32_t decoded;
    };
    const Case cases[] = {
        {"NUL", std::string(1, '\0'), 1, 0},
        {"U+007F", "\x7F", 1, 0x7F},
        {"U+0080", "\xC2\x80", 2, 0x80},
        {"U+07FF", "\xDF\xBF", 2, 0x7FF},
        {"U+0800", "\xE0\xA0\x80", 3, 0x800},
        {"U+4E2D", "\xE4\xB8\xAD", 3, 0x4E2D},
        {"U+D7FF, below the surrogates", "\xED\x9F\xBF", 3, 0xD7FF},
        {"U+FFFF", "\xEF\xBF\xBF", 3, 0xFFFF},
        {"U+10000", "\xF0\x90\x80\x80", 4, 0x10000},
        {"U+10FFFF", "\xF4\x8F\xBF\xBF", 4, 0x10FFFF},
        {"followed by more text", "\xC3\xA9z", 2, 0xE9},
        {"truncated two-byte", "\xC3", 0, R},
        {"truncated three-byte", "\xE4\xB8", 0, R},
        {"truncated four-byte", "\xF0\x9F\x98", 0, R},
        {"lead followed by ASCII", "\xE4\xB8z", 0, R},
        {"lead followed by a lead", "\xE4\xE4\xB8\xAD", 0, R},
        {"stray continuation 80", "\x80\x80", 0, R},
        {"stray continuation BF", "\xBF", 0, R},
        {"overlong C0", "\xC0\xAF", 0, R},
        {"overlong C1", "\xC1\xBF", 0, R},
        {"overlong three-byte", "\xE0\x9F\xBF", 0, R},
        {"overlong four-byte", "\xF0\x8F\xBF\xBF", 0, R},
        {"high surrogate", "\xED\xA0\x80", 0, R},
        {"low surrogate", "\xED\xBF\xBF", 0, R},
        {"above U+10FFFF", "\xF4\x90\x80\x80", 0, R},
        {"F5 lead", "\xF5\x80\x80\x80", 0, R},
        {"FF", "\xFF", 0, R},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(engine::utf8WellFormedLength(c.bytes.data(), c.bytes.size(), 0), c.wellFormed);
        size_t length = 0;
        EXPECT_EQ(engine::decodeUtf8At(c.bytes.data(), c.bytes.size(), 0, &length), c.decoded);
        EXPECT_EQ(length, c.wellFormed ? c.wellFormed : 1);
        EXPECT_EQ(engine::utf8CharLength(c.bytes, 0), length);
        // The lead byte alone announces the length (0 for bytes no sequence starts with).
        const auto lead = static_cast<unsigned char>(c.bytes[0]);
        if (c.wellFormed) {
            EXPECT_EQ(engine::utf8SequenceLength(lead), c.wellFormed);
        }
        EXPECT_EQ(engine::isUtf8Continuation(lead), lead >= 0x80 && lead <= 0xBF);
    }
    for (unsigned char bad : {0x80, 0xBF, 0xC0, 0xC1, 0xF5, 0xFF})
        EXPECT_EQ(engine::utf8SequenceLength(bad), 0u);
    // Offsets inside a longer text, and past its end.
    const std::string text = "a\xE4\xB8\xAD\x80";
    size_t length = 0;
    EXPECT_EQ(engine::decodeUtf8At(text.data(), text.size(), 1, &length), 0x4E2Du);
    EXPECT_EQ(length, 3u);
    EXPECT_EQ(engine::utf8WellFormedLength(text.data(), text.size(), 2), 0u);
    EXPECT_EQ(engine::utf8WellFormedLength(text.data(), text.size(), 4), 0u);
    EXPECT_EQ(engine::utf8CharLength(text, 5), 1u);
    EXPECT_EQ(engine::utf8CharLength(text, 99), 1u);
}

// Every cut of a mixed Chinese/Latin text, at every byte count, ends between characters and is
// the longest that does.
TEST(Utf8Test, CutsNeverLandInsideACharacter) {
    const std::string text = "Hi \xE4\xBD\xA0\xE5\xA5\xBD, \xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80!\xE4\xB8\xAD";
    std::vector<size_t> starts;  // every character boundary, the end included
    for (size_t at = 0; at < text.size(); at += engine::utf8CharLength(text, at)) starts.push_back(at);
    starts.push_back(text.size());
    ASSERT_EQ(starts.size(), engine::decodeUtf8(text).size() + 1);
    for (size_t limit = 0; limit <= text.size() + 2; ++limit) {
        SCOPED_TRACE(limit);
        size_t expected = 0;
        for (size_t s : starts)
            if (s <= limit) expected = s;
        EXPECT_EQ(engine::utf8BoundaryAtOrBelow(text.data(), text.size(), limit), expected);
        EXPECT_EQ(engine::utf8FitBytes(text, limit), expected);
        const std::vector<uint32_t> prefix = engine::decodeUtf8(text.substr(0, expected));
        EXPECT_EQ(std::count(prefix.begin(), prefix.end(), engine::kReplacementCharacter), 0);
    }
    for (size_t k = 0; k < starts.size() + 2; ++k)
        EXPECT_EQ(engine::utf8FitChars(text, k), starts[std::min(k, starts.size() - 1)]) << k;
    EXPECT_EQ(engine::utf8ValidPrefix(text), text.size());
}

// On malformed text the two ways of cutting part: walking forward takes each bad byte as a
// character of its own, stepping back from the limit only skips continuation bytes.
TEST(Utf8Test, CutsOfMalformedText) {
    struct Case {
        const char* name;
        std::string bytes;
        size_t limit;
        size_t fitBytes;
        size_t atOrBelow;
        size_t validPrefix;
    };
    const Case cases[] = {
        {"truncated character at the end", "a\xE4\xB8", 2, 2, 1, 1},
        {"stray continuations go with the character before", "ab\x80\x80z", 3, 3, 1, 2},
        {"stray continuations at the start", "\x80\x80z", 1, 1, 0, 0},
        {"overlong pair", "\xC0\xAFz", 1, 1, 0, 0},
        {"surrogate, then a character", "\xED\xA0\x80\xC3\xA9", 2, 2, 0, 0},
        {"limit past the end", "\xFF\x80", 5, 2, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(engine::utf8FitBytes(c.bytes, c.limit), c.fitBytes);
        EXPECT_EQ(engine::utf8BoundaryAtOrBelow(c.bytes.data(), c.bytes.size(), c.limit), c.atOrBelow);
        EXPECT_EQ(engine::utf8ValidPrefix(c.bytes), c.validPrefix);
    }
}
