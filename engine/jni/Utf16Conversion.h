// Conversion between the engine's UTF-8 text and the UTF-16 that Java strings hold. The JNI
// helper goes through UTF-16 (NewString / GetStringRegion) rather than the JVM's "modified
// UTF-8", which encodes supplementary characters as surrogate pairs and NUL as two bytes and so
// differs from the standard UTF-8 used everywhere else in the engine.
#pragma once

#include <cstddef>
#include <string>

namespace engine {

// Decodes UTF-8 into UTF-16. Supplementary characters become surrogate pairs. Modified UTF-8 is
// accepted as well (C0 80 for NUL, surrogate pairs encoded as two 3-byte sequences). Every
// malformed or truncated sequence and every unpaired surrogate becomes U+FFFD. Returns the
// number of such replacements (0 for well-formed input); `out` is replaced.
size_t utf8ToUtf16(const char* text, size_t length, std::u16string* out);

// Encodes UTF-16 as standard UTF-8 (4 bytes per supplementary character; NUL stays one zero
// byte). Unpaired surrogates become U+FFFD. Returns the number of replacements; `out` is replaced.
size_t utf16ToUtf8(const char16_t* text, size_t length, std::string* out);

}  // namespace engine
