// UTF-8 helpers for text layout: decoding to code points (malformed bytes become U+FFFD, one per
// byte, so no input is skipped silently) and encoding back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

constexpr uint32_t kReplacementCharacter = 0xFFFD;

// Decodes `text`; overlong forms, surrogates and values above U+10FFFF count as malformed.
std::vector<uint32_t> decodeUtf8(const std::string& text);
// Appends the UTF-8 form of `codePoint` (invalid values become U+FFFD).
void appendUtf8(std::string* out, uint32_t codePoint);
std::string encodeUtf8(const std::vector<uint32_t>& codePoints, size_t begin, size_t end);
// Number of code points in `text` (malformed bytes count one each).
size_t utf8Length(const std::string& text);

}  // namespace engine
