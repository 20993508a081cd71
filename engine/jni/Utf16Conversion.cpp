// UTF-8 <-> UTF-16 conversion for Java strings (see Utf16Conversion.h).
#include "engine/jni/Utf16Conversion.h"

#include <cstdint>

#include "engine/text/Utf8.h"

namespace engine {
namespace {

bool isHighSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool isLowSurrogate(char32_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Decodes one sequence at text[i]. Returns the code point (surrogates included, so the caller
// can pair modified UTF-8 halves) and stores the sequence length in *used; U+FFFD with
// *valid = false for a malformed sequence, consuming the longest valid-looking prefix.
char32_t decodeOne(const unsigned char* text, size_t length, size_t i, size_t* used, bool* valid) {
    unsigned char lead = text[i];
    *valid = true;
    *used = 1;
    if (lead < 0x80) return lead;
    size_t need;
    char32_t c;
    char32_t minimum;
    if ((lead & 0xE0) == 0xC0) {
        need = 1, c = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        need = 2, c = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        need = 3, c = lead & 0x07, minimum = 0x10000;
    } else {
        *valid = false;
        return kReplacementCharacter;
    }
    size_t k = 1;
    for (; k <= need; ++k) {
        if (i + k >= length || !isUtf8Continuation(text[i + k])) break;
        c = (c << 6) | (text[i + k] & 0x3F);
    }
    *used = k;
    if (k <= need) {
        *valid = false;
        return kReplacementCharacter;
    }
    // Modified UTF-8 writes NUL as the overlong pair C0 80; every other overlong form is refused.
    if (c < minimum && !(need == 1 && c == 0)) {
        *valid = false;
        return kReplacementCharacter;
    }
    if (c > 0x10FFFF) {
        *valid = false;
        return kReplacementCharacter;
    }
    return c;
}

}  // namespace

size_t utf8ToUtf16(const char* text, size_t length, std::u16string* out) {
    out->clear();
    out->reserve(length);
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    size_t replaced = 0;
    size_t i = 0;
    while (i < length) {
        size_t used;
        bool valid;
        char32_t c = decodeOne(bytes, length, i, &used, &valid);
        i += used;
        if (!valid) {
            ++replaced;
            out->push_back(static_cast<char16_t>(kReplacementCharacter));
            continue;
        }
        if (isHighSurrogate(c)) {
            // Only a low half that follows at once completes the pair (modified UTF-8).
            size_t used2 = 0;
            bool valid2 = false;
            char32_t low = i < length ? decodeOne(bytes, length, i, &used2, &valid2) : 0;
            if (valid2 && isLowSurrogate(low)) {
                i += used2;
                out->push_back(static_cast<char16_t>(c));
                out->push_back(static_cast<char16_t>(low));
            } else {
                ++replaced;
                out->push_back(static_cast<char16_t>(kReplacementCharacter));
            }
        } else if (isLowSurrogate(c)) {
            ++replaced;
            out->push_back(static_cast<char16_t>(kReplacementCharacter));
        } else if (c >= 0x10000) {
            c -= 0x10000;
            out->push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out->push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out->push_back(static_cast<char16_t>(c));
        }
    }
    return replaced;
}

size_t utf16ToUtf8(const char16_t* text, size_t length, std::string* out) {
    out->clear();
    out->reserve(length * 3);
    size_t replaced = 0;
    for (size_t i = 0; i < length; ++i) {
        char32_t c = text[i];
        if (isHighSurrogate(c) && i + 1 < length && isLowSurrogate(text[i + 1])) {
            c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<char32_t>(text[i + 1]) - 0xDC00);
            ++i;
        } else if (isHighSurrogate(c) || isLowSurrogate(c)) {
            ++replaced;
            c = kReplacementCharacter;
        }
        appendUtf8(out, c);
    }
    return replaced;
}

}  // namespace engine
