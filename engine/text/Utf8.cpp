// UTF-8 decoding, encoding and cutting for the text layout and the client's text limits.
#include "engine/text/Utf8.h"

namespace engine {

// Walks strings one character at a time with the header's primitives, so decoding, counting and
// cutting agree on where characters end. A malformed byte is a step of one, except in
// utf8ValidPrefix(), which stops there.
std::vector<uint32_t> decodeUtf8(const std::string& text) {
    std::vector<uint32_t> out;
    out.reserve(text.size());
    for (size_t i = 0, n = 0; i < text.size(); i += n)
        out.push_back(decodeUtf8At(text.data(), text.size(), i, &n));
    return out;
}

std::string encodeUtf8(const std::vector<uint32_t>& cps, size_t begin, size_t end) {
    std::string out;
    // An end past the vector is clamped; begin at or beyond it yields an empty string.
    if (end > cps.size()) end = cps.size();
    for (size_t i = begin; i < end; ++i) appendUtf8(&out, cps[i]);
    return out;
}

size_t utf8Length(const std::string& text) {
    size_t count = 0;
    for (size_t at = 0; at < text.size(); at += utf8CharLength(text, at)) ++count;
    return count;
}

size_t utf8ValidPrefix(const std::string& text) {
    size_t at = 0;
    while (at < text.size()) {
        const size_t n = utf8WellFormedLength(text.data(), text.size(), at);
        if (n == 0) break;
        at += n;
    }
    return at;
}

size_t utf8FitBytes(const std::string& text, size_t maxBytes) {
    size_t at = 0;
    while (at < text.size()) {
        const size_t n = utf8CharLength(text, at);
        // With "a" followed by a two-byte character and maxBytes 2, 1 + 2 exceeds 2, so the result
        // is 1.
        if (at + n > maxBytes) break;
        at += n;
    }
    return at;
}

size_t utf8FitChars(const std::string& text, size_t chars) {
    size_t at = 0;
    for (size_t k = 0; k < chars && at < text.size(); ++k) at += utf8CharLength(text, at);
    return at;
}

}  // namespace engine
