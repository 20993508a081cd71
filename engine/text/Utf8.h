// UTF-8 helpers for the engine and the client: decoding to code points (malformed bytes become
// U+FFFD, one per byte, so no input is skipped silently), encoding back, and the byte-level
// primitives that text cutting, validation and scanning are built from. Header-only where hot.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

constexpr uint32_t kReplacementCharacter = 0xFFFD;

// Bytes of the sequence that `lead` starts: 1 for ASCII, 2-4 for C2-F4, 0 for a continuation byte
// or a byte that starts no well-formed sequence (C0, C1, F5-FF).
constexpr size_t utf8SequenceLength(unsigned char lead) {
    return lead < 0x80 ? 1 : lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 0;
}

// True for the bytes 10xxxxxx, which only ever continue a sequence.
constexpr bool isUtf8Continuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Bytes of the well-formed character at `text[at]` (`at` < `size`); 0 when there is none: a bad
// lead byte, a sequence cut short by the end or by a byte that does not continue it, an overlong
// form, a surrogate or a value above U+10FFFF.
inline size_t utf8WellFormedLength(const char* text, size_t size, size_t at) {
    const auto* s = reinterpret_cast<const unsigned char*>(text) + at;
    const size_t n = utf8SequenceLength(s[0]);
    if (n == 1) return 1;
    if (n == 0 || n > size - at) return 0;
    for (size_t k = 1; k < n; ++k)
        if (!isUtf8Continuation(s[k])) return 0;
    // The second byte's range is what rules out overlong forms, surrogates and values past U+10FFFF.
    if ((s[0] == 0xE0 && s[1] < 0xA0) || (s[0] == 0xED && s[1] > 0x9F) || (s[0] == 0xF0 && s[1] < 0x90) ||
        (s[0] == 0xF4 && s[1] > 0x8F))
        return 0;
    return n;
}

// Decodes the character at `text[at]` (`at` < `size`) and stores its length in `*length`; a byte
// that starts no well-formed character decodes as U+FFFD of length 1.
inline uint32_t decodeUtf8At(const char* text, size_t size, size_t at, size_t* length) {
    const size_t n = utf8WellFormedLength(text, size, at);
    const auto* s = reinterpret_cast<const unsigned char*>(text) + at;
    *length = n ? n : 1;
    if (n <= 1) return n ? s[0] : kReplacementCharacter;
    uint32_t cp = s[0] & (0x7Fu >> n);
    for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (s[k] & 0x3Fu);
    return cp;
}

// Bytes of the character at `at`: its well-formed length, else 1 (a malformed byte, or `at` at or
// past the end), so a walk by these steps always moves on and never leaves `text`.
inline size_t utf8CharLength(const std::string& text, size_t at) {
    if (at >= text.size()) return 1;
    const size_t n = utf8WellFormedLength(text.data(), text.size(), at);
    return n ? n : 1;
}

// The largest offset at or below `limit` that is not inside a character: `size` when `limit`
// reaches the end, else `limit` moved back over continuation bytes (0 at the most). Only
// continuation bytes are looked at, so stray ones stay with the character before them.
inline size_t utf8BoundaryAtOrBelow(const char* text, size_t size, size_t limit) {
    if (limit >= size) return size;
    while (limit > 0 && isUtf8Continuation(static_cast<unsigned char>(text[limit]))) --limit;
    return limit;
}

// Appends the UTF-8 form of `codePoint` (surrogates and values above U+10FFFF become U+FFFD).
inline void appendUtf8(std::string* out, uint32_t codePoint) {
    uint32_t cp = codePoint;
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacementCharacter;
    if (cp < 0x80) {
        out->push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out->push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out->push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Decodes `text`; overlong forms, surrogates and values above U+10FFFF count as malformed.
std::vector<uint32_t> decodeUtf8(const std::string& text);
std::string encodeUtf8(const std::vector<uint32_t>& codePoints, size_t begin, size_t end);
// Number of code points in `text` (malformed bytes count one each).
size_t utf8Length(const std::string& text);

// Length of the longest prefix of `text` that is well-formed UTF-8.
size_t utf8ValidPrefix(const std::string& text);
// The longest prefix of at most `maxBytes` bytes that ends between characters (a malformed byte
// counting as one character).
size_t utf8FitBytes(const std::string& text, size_t maxBytes);
// Bytes of the first `chars` characters, all of `text` when it has fewer (malformed bytes count
// one each).
size_t utf8FitChars(const std::string& text, size_t chars);

}  // namespace engine
