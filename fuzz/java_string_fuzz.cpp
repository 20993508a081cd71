// Fuzzes the conversion of the strings that cross JNI: any bytes as UTF-8 (or the VM's modified
// UTF-8) to UTF-16 and back, and any code units as UTF-16 to UTF-8. Both directions must give
// well-formed output, and text that needed no replacement must come back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/jni/Utf16Conversion.h"

namespace {
// Standard UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF, nothing cut short.
bool wellFormedUtf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        size_t n = c < 0x80                ? 1
                   : c >= 0xC2 && c < 0xE0 ? 2
                   : c >= 0xE0 && c < 0xF0 ? 3
                   : c >= 0xF0 && c < 0xF5 ? 4
                                           : 0;
        if (n == 0 || i + n > s.size()) return false;
        uint32_t cp = n == 1 ? c : c & (0x7F >> n);
        for (size_t k = 1; k < n; ++k) {
            const unsigned char d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            cp = cp << 6 | (d & 0x3F);
        }
        if ((n == 3 && (cp < 0x800 || (cp >= 0xD800 && cp < 0xE000))) ||
            (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        i += n;
    }
    return true;
}

// No unpaired surrogate.
bool wellFormedUtf16(const std::u16string& s) {
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] >= 0xD800 && s[i] < 0xDC00) {
            if (i + 1 >= s.size() || s[i + 1] < 0xDC00 || s[i + 1] >= 0xE000) return false;
            ++i;
        } else if (s[i] >= 0xDC00 && s[i] < 0xE000) {
            return false;
        }
    }
    return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* text = reinterpret_cast<const char*>(data);
    std::u16string units;
    const size_t replaced = engine::utf8ToUtf16(text, size, &units);
    if (!wellFormedUtf16(units)) __builtin_trap();
    std::string back;
    if (engine::utf16ToUtf8(units.data(), units.size(), &back) != 0) __builtin_trap();
    if (!wellFormedUtf8(back)) __builtin_trap();
    // Standard UTF-8 without replacements survives the round trip byte for byte.
    const std::string original(text, size);
    if (replaced == 0 && wellFormedUtf8(original) && back != original) __builtin_trap();

    // The same bytes as UTF-16 code units, as GetStringRegion hands them over.
    std::u16string raw(size / 2, u'\0');
    if (!raw.empty()) std::memcpy(&raw[0], data, raw.size() * 2);
    std::string utf8;
    engine::utf16ToUtf8(raw.data(), raw.size(), &utf8);
    if (!wellFormedUtf8(utf8)) __builtin_trap();
    return 0;
}
