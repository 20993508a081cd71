// Glyph coverage rendered once per font and character.
#include "engine/text/GlyphCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

namespace engine {

GlyphCache& GlyphCache::instance() {
    // Never destroyed: the font cache clears it while it closes its fonts at exit.
    static GlyphCache* cache = new GlyphCache();
    return *cache;
}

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
    if (s->format->format != SDL_PIXELFORMAT_ARGB8888 || SDL_MUSTLOCK(s)) {
        SDL_FreeSurface(s);
        return nullptr;
    }
    g.width = s->w;
    g.height = s->h;
    g.coverage.resize(static_cast<size_t>(s->w) * s->h);
    for (int y = 0; y < s->h; ++y) {
        const uint32_t* row =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
        uint8_t* out = g.coverage.data() + static_cast<size_t>(y) * s->w;
        for (int x = 0; x < s->w; ++x) out[x] = static_cast<uint8_t>(row[x] >> 24);
    }
    SDL_FreeSurface(s);
    ++m_rendered;
    m_bytes += g.coverage.size() + sizeof(CachedGlyph) + 32;
    return &m_glyphs.emplace(key, std::move(g)).first->second;
}

void GlyphCache::clear() {
    m_glyphs.clear();
    m_bytes = 0;
}

}  // namespace engine
