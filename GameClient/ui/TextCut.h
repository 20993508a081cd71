// TextCut: where UTF-8 text written by players and scripts may be cut without splitting a
// character, shared by the rich-text label and the edit box. Pure functions on bytes.
#pragma once

#include <cstddef>
#include <string>

class TextCut {
public:
    // Bytes of the character that starts at `at` (1-4; 1 for a byte that cannot start one, or at
    // the end), never reaching past the end of `text`.
    static size_t charLength(const std::string& text, size_t at);
    // Length of the longest prefix of `text` that is well-formed UTF-8.
    static size_t validPrefix(const std::string& text);
    // The longest prefix of at most `maxBytes` bytes that ends on a character boundary.
    static size_t fitBytes(const std::string& text, size_t maxBytes);
    // Bytes of the first `chars` characters (all of `text` when it has fewer).
    static size_t fitChars(const std::string& text, size_t chars);
    // Characters in `text` (a malformed byte counts as one).
    static size_t countChars(const std::string& text);
};
