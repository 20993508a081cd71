// A bitmap font described by an AngelCode BMFont text file (".fnt"): line height, base line, page
// images and, per character, its rectangle in a page, its drawing offset and its advance, plus
// kerning pairs. Configurations are cached per file. Malformed files are refused with one log line.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/math/Rect.h"

namespace engine {

struct BMFontChar {
    uint32_t id = 0;
    Rect rect;  // in the page image, pixels, origin top-left
    int xOffset = 0;
    int yOffset = 0;  // from the line's top, downwards
    int xAdvance = 0;
    int page = 0;
};

class BMFontConfiguration : public Ref {
public:
    // Limits that keep a hostile file from taking unbounded memory.
    static constexpr size_t kMaxChars = 65536;
    static constexpr size_t kMaxKernings = 262144;
    static constexpr int kMaxPages = 64;

    // The cached configuration of a .fnt file (resolved through the search paths), read on first
    // use. Null and one log line when the file is missing or malformed. Owned by the cache.
    static BMFontConfiguration* cached(const std::string& fntFile);
    // Forgets the cached configurations (those still used by labels live on).
    static void purgeCache();

    // Parses .fnt text. `directory` is prepended to page file names (with its trailing '/').
    // Null + log line naming `nameForLog` when malformed. Autoreleased.
    static BMFontConfiguration* createWithText(const std::string& text, const std::string& directory,
                                               const std::string& nameForLog);

    int getLineHeight() const { return m_lineHeight; }
    int getBase() const { return m_base; }
    // Page image paths by page id.
    const std::map<int, std::string>& getPages() const { return m_pages; }
    const BMFontChar* findChar(uint32_t id) const;
    size_t charCount() const { return m_chars.size(); }
    // Extra advance between two characters (0 when no pair is given).
    int kerning(uint32_t first, uint32_t second) const;

private:
    BMFontConfiguration() = default;
    bool parse(const std::string& text, const std::string& directory, const std::string& nameForLog);

    int m_lineHeight = 0;
    int m_base = 0;
    std::map<int, std::string> m_pages;
    std::unordered_map<uint32_t, BMFontChar> m_chars;
    std::unordered_map<uint64_t, int> m_kernings;
};

}  // namespace engine
