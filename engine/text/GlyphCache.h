// Rendered glyphs kept per open font (a font stands for one file, size and style) and character:
// each glyph is rendered by SDL_ttf once, as its coverage, and text pictures are put together from
// these copies. Past a byte budget of coverage the cache starts afresh, at the next trim(), which
// the text renderer calls before each text (so glyphs fetched for one text stay valid while it is
// drawn). Font cache purges clear it (the fonts it is keyed by close). Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace engine {

struct CachedGlyph {
    int advance = 0;  // pixels the pen moves
    int minX = 0;     // horizontal extent of the outline from the pen
    int maxX = 0;
    int width = 0;  // coverage picture: width x height bytes, one line of the font high
    int height = 0;
    int originX = 0;          // the pen's column in the picture
    bool plainWidth = false;  // SDL_ttf measures the glyph alone as its extent from the pen
    std::vector<uint8_t> coverage;
};

class GlyphCache {
public:
    static constexpr size_t kDefaultBudget = 8u << 20;

    static GlyphCache& instance();

    // The glyph of `cp` in `font`, rendered on first use; null when SDL_ttf cannot render it.
    // Valid until trim() or clear().
    const CachedGlyph* glyph(TTF_Font* font, uint32_t cp);

    // Whether SDL_ttf measures the two glyphs side by side as their advances place them: false
    // when shaping moves or joins them (a kerning pair, a ligature). Found once per pair.
    bool pairIsPlain(TTF_Font* font, uint32_t first, uint32_t second);

    // Starts afresh when the budget is exceeded.
    void trim() {
        if (m_bytes > m_budget) clear();
    }
    void clear();
    void setBudget(size_t bytes) { m_budget = bytes; }
    size_t bytesHeld() const { return m_bytes; }
    size_t glyphsRendered() const { return m_rendered; }  // renders since start (tests)

private:
    struct Key {
        TTF_Font* font;
        uint32_t cp;
        bool operator==(const Key& o) const { return font == o.font && cp == o.cp; }
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            return std::hash<const void*>()(k.font) ^ (static_cast<size_t>(k.cp) * 0x9E3779B97F4A7C15ull);
        }
    };
    struct PairKey {
        TTF_Font* font;
        uint64_t cps;
        bool operator==(const PairKey& o) const { return font == o.font && cps == o.cps; }
    };
    struct PairKeyHash {
        size_t operator()(const PairKey& k) const {
            return std::hash<const void*>()(k.font) ^ (static_cast<size_t>(k.cps) * 0x9E3779B97F4A7C15ull);
        }
    };
    std::unordered_map<Key, CachedGlyph, KeyHash> m_glyphs;
    std::unordered_map<PairKey, bool, PairKeyHash> m_pairs;
    size_t m_bytes = 0;
    size_t m_budget = kDefaultBudget;
    size_t m_rendered = 0;
};

}  // namespace engine
