// UTF-8 character boundaries for cutting text.
#include "GameClient/ui/TextCut.h"

namespace {

// Length announced by a lead byte; 0 for a continuation or invalid byte.
size_t leadLength(unsigned char c) {
    if (c < 0x80) return 1;
    // C0 and C1 could only begin overlong forms, so they are left out; F5 and above would lie past
    // U+10FFFF.
    if (c >= 0xC2 && c <= 0xDF) return 2;
    if (c >= 0xE0 && c <= 0xEF) return 3;
    if (c >= 0xF0 && c <= 0xF4) return 4;
    return 0;
}

// Length of the well-formed character at `at`, 0 when it is malformed or truncated.
size_t wellFormedLength(const std::string& text, size_t at) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = leadLength(s[at]);
    // The caller guarantees that `at` is inside the text; this check keeps the loop below from
    // reading past its end.
    if (n == 0 || at + n > text.size()) return 0;
    for (size_t k = 1; k < n; ++k)
        if ((s[at + k] & 0xC0) != 0x80) return 0;
    if (n == 3) {
        // Overlong forms and surrogates.
        if (s[at] == 0xE0 && s[at + 1] < 0xA0) return 0;
        // ED A0 80 would decode to U+D800, the first surrogate.
        if (s[at] == 0xED && s[at + 1] >= 0xA0) return 0;
    } else if (n == 4) {
        if (s[at] == 0xF0 && s[at + 1] < 0x90) return 0;
        // F4 90 80 80 would be U+110000, one past the last code point.
        if (s[at] == 0xF4 && s[at + 1] >= 0x90) return 0;
    }
    return n;
}

}  // namespace

size_t TextCut::charLength(const std::string& text, size_t at) {
    if (at >= text.size()) return 1;
    const size_t n = wellFormedLength(text, at);
    // Never 0, so loops that advance by this length always end.
    return n ? n : 1;
}

size_t TextCut::validPrefix(const std::string& text) {
    size_t at = 0;
    while (at < text.size()) {
        const size_t n = wellFormedLength(text, at);
        if (!n) break;
        at += n;
    }
    return at;
}

size_t TextCut::fitBytes(const std::string& text, size_t maxBytes) {
    size_t at = 0;
    while (at < text.size()) {
        const size_t n = charLength(text, at);
        // With characters of 1, 2 and 2 bytes and maxBytes 4, the loop stops at 3 rather than
        // splitting the last one.
        if (at + n > maxBytes) break;
        at += n;
    }
    return at;
}

size_t TextCut::fitChars(const std::string& text, size_t chars) {
    size_t at = 0;
    for (size_t k = 0; k < chars && at < text.size(); ++k) at += charLength(text, at);
    return at;
}

size_t TextCut::countChars(const std::string& text) {
    size_t count = 0;
    for (size_t at = 0; at < text.size(); at += charLength(text, at)) ++count;
    return count;
}
