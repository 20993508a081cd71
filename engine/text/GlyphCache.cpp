// Glyph coverage rendered once per font and character.
#include "engine/text/GlyphCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/text/Utf8.h"

namespace engine {

GlyphCache& GlyphCache::instance() {
    // Never destroyed: the font cache clears it while it closes its fonts at exit.
    static GlyphCache* cache = new GlyphCache();
    return *cache;
}

// A failure returns null and stores nothing, so the next call tries again. pairIsPlain() holds one
// result while asking for a second, so stored entries must not move when another is added.
const CachedGlyph* GlyphCache::glyph(TTF_Font* font, uint32_t cp) {
    const Key key{font, cp};
    auto it = m_glyphs.find(key);
    if (it != m_glyphs.end()) return &it->second;
    CachedGlyph g;
    int minY = 0, maxY = 0;
    if (!font || TTF_GlyphMetrics32(font, cp, &g.minX, &g.maxX, &minY, &maxY, &g.advance) != 0)
        return nullptr;
    // A one-character picture starts at the outline's left edge when that lies left of the pen.
    g.originX = -std::min(0, g.minX);
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* s = TTF_RenderGlyph32_Blended(font, cp, white);
    if (!s) return nullptr;
    // The loop below reads pixels as 32-bit words without locking the surface, so other formats
    // are turned away.
    if (s->format->format != SDL_PIXELFORMAT_ARGB8888 || SDL_MUSTLOCK(s)) {
        SDL_FreeSurface(s);
        return nullptr;
    }
    g.width = s->w;
    g.height = s->h;
    g.coverage.resize(static_cast<size_t>(s->w) * s->h);
    for (int y = 0; y < s->h; ++y) {
        // Rows are stepped by pitch, which is in bytes and may exceed four times the width.
        const uint32_t* row =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
        uint8_t* out = g.coverage.data() + static_cast<size_t>(y) * s->w;
        // The colour is white throughout, so only alpha carries the shape: 0x80FFFFFF gives 0x80.
        for (int x = 0; x < s->w; ++x) out[x] = static_cast<uint8_t>(row[x] >> 24);
    }
    SDL_FreeSurface(s);
    int measured = 0, unused = 0;
    const std::string alone = encodeUtf8(std::vector<uint32_t>{cp}, 0, 1);
    // With minX -1, maxX 9 and advance 8, the measured width must be 9 + 1 = 10.
    g.plainWidth = TTF_SizeUTF8(font, alone.c_str(), &measured, &unused) == 0 &&
                   measured == std::max(g.maxX, g.advance) - std::min(0, g.minX);
    ++m_rendered;
    m_bytes += g.coverage.size() + sizeof(CachedGlyph) + 32;
    return &m_glyphs.emplace(key, std::move(g)).first->second;
}

bool GlyphCache::pairIsPlain(TTF_Font* font, uint32_t first, uint32_t second) {
    // The order counts: 0x41 then 0x56 packs to 0x0000004100000056, the reverse to another key.
    const PairKey key{font, (static_cast<uint64_t>(first) << 32) | second};
    auto it = m_pairs.find(key);
    if (it != m_pairs.end()) return it->second;
    const CachedGlyph* a = glyph(font, first);
    const CachedGlyph* b = glyph(font, second);
    bool plain = false;
    if (a && b) {
        // The pair is laid out by plain advances. With minX 0, maxX 9, advance 10, then -1, 8, 9,
        // the box runs from 0 to 19; kerning that measures 18 makes it not plain.
        const int minX = std::min({0, a->minX, a->advance + b->minX});
        const int maxX = std::max({a->maxX, a->advance, a->advance + b->maxX, a->advance + b->advance});
        const std::string both = encodeUtf8(std::vector<uint32_t>{first, second}, 0, 2);
        int measured = 0, unused = 0;
        plain = TTF_SizeUTF8(font, both.c_str(), &measured, &unused) == 0 && measured == maxX - minX;
    }
    m_bytes += sizeof(PairKey) + 32;
    // Unlike glyph(), a failure is kept too, as false, until clear().
    m_pairs.emplace(key, plain);
    return plain;
}

// Keys hold raw font pointers, so this must run before fonts close: a later font at the same
// address would match stale entries. m_rendered keeps counting.
void GlyphCache::clear() {
    m_pairs.clear();
    m_glyphs.clear();
    m_bytes = 0;
}

}  // namespace engine
