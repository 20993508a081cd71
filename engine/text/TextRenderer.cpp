// Text measurement, line breaking and rendering into RGBA surfaces with SDL_ttf.
#include "engine/text/TextRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/base/Log.h"
#include "engine/resources/Texture2D.h"
#include "engine/text/FontCache.h"
#include "engine/text/GlyphCache.h"
#include "engine/text/PicturePool.h"
#include "engine/text/Utf8.h"

namespace engine {
namespace {

// Copies `glyphs` over `target` (RGBA32) with its top-left corner at (x, y), cut at the target's
// edges, replacing what is there. SDL_ttf's ARGB8888 only needs red and blue swapped, done here in
// one pass: SDL's general converting blit costs more than rendering the glyphs.
void copyGlyphs(SDL_Surface* glyphs, SDL_Surface* target, int x, int y) {
    // With blending off the blit copies alpha as it is instead of mixing it into the target; SDL
    // does the clipping on this path.
    if (glyphs->format->format != SDL_PIXELFORMAT_ARGB8888) {
        SDL_SetSurfaceBlendMode(glyphs, SDL_BLENDMODE_NONE);
        SDL_Rect dst{x, y, glyphs->w, glyphs->h};
        SDL_BlitSurface(glyphs, nullptr, target, &dst);
        return;
    }
    // The visible part in target coordinates. Glyphs 10 wide at x = -3 give x0 = 0 and x1 = 7, and
    // `from` below starts 3 pixels into the row. Glyphs wholly outside give an empty range, so
    // neither loop copies a pixel.
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(target->w, x + glyphs->w), y1 = std::min(target->h, y + glyphs->h);
    for (int row = y0; row < y1; ++row) {
        // Pitch counts bytes, so the row offset is added to a byte pointer before the cast to
        // 32-bit pixels.
        const uint32_t* __restrict from =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(glyphs->pixels) +
                                              static_cast<size_t>(row - y) * glyphs->pitch) +
            (x0 - x);
        uint32_t* __restrict to = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target->pixels) +
                                                              static_cast<size_t>(row) * target->pitch) +
                                  x0;
        for (int i = 0; i < x1 - x0; ++i) {
            // On little-endian machines 0x80112233 (alpha 80, red 11, green 22, blue 33) becomes
            // 0x80332211: alpha and green stay, red and blue trade places.
            const uint32_t p = from[i];
            // ARGB8888 as a 32-bit value -> RGBA32 bytes (ABGR8888 on little-endian machines).
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
            to[i] = (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
#else
            // Here RGBA32 has red in the top byte, so rotating alpha from the top to the bottom is
            // enough: 0x80112233 becomes 0x11223380.
            to[i] = (p << 8) | (p >> 24);
#endif
        }
    }
}

struct Run {
    TTF_Font* font;
    std::string utf8;
    int width;
    std::vector<uint32_t> cps;
};

struct Line {
    std::vector<Run> runs;
    int width = 0;
};

// The vertical metrics come from the primary font alone, so lines containing fallback runs keep
// the same spacing.
struct Layout {
    std::vector<Line> lines;
    TTF_Font* primary = nullptr;
    int lineSkip = 0;
    int fontHeight = 0;
    int ascent = 0;
};

// Chinese, Japanese and Korean characters (and their punctuation) may break anywhere.
bool isCjk(uint32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) ||
           (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFE30 && cp <= 0xFE4F) ||
           (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x20000 && cp <= 0x2FFFF);
}

class Fonts {
public:
    Fonts(TTF_Font* primary, TTF_Font* fallback) : m_primary(primary), m_fallback(fallback) {}
    TTF_Font* fontFor(uint32_t cp) const {
        if (!m_fallback || m_fallback == m_primary || cp < 0x80) return m_primary;
        if (TTF_GlyphIsProvided32(m_primary, cp)) return m_primary;
        return m_fallback;
    }
    // Runs of one font over cps[b, e).
    std::vector<Run> runs(const std::vector<uint32_t>& cps, size_t b, size_t e) const {
        std::vector<Run> out;
        size_t i = b;
        while (i < e) {
            TTF_Font* f = fontFor(cps[i]);
            size_t j = i + 1;
            while (j < e && fontFor(cps[j]) == f) ++j;
            Run r{f, encodeUtf8(cps, i, j), 0, std::vector<uint32_t>(cps.begin() + i, cps.begin() + j)};
            if (!plainWidth(f, cps, i, j, &r.width)) {
                int w = 0, h = 0;
                if (TTF_SizeUTF8(f, r.utf8.c_str(), &w, &h) == 0) r.width = w;
            }
            out.push_back(std::move(r));
            i = j;
        }
        return out;
    }
    // The width SDL_ttf measures for cps[b, e), from the cached glyphs, when every glyph and
    // every neighbouring pair is measured as its advances place it (shaping moves nothing);
    // false otherwise, and SDL_ttf measures the run itself.
    static bool plainWidth(TTF_Font* font, const std::vector<uint32_t>& cps, size_t b, size_t e, int* width) {
        GlyphCache& cache = GlyphCache::instance();
        int pen = 0, minX = 0, maxX = 0;
        for (size_t k = b; k < e; ++k) {
            const CachedGlyph* g = cache.glyph(font, cps[k]);
            if (!g || !g->plainWidth) return false;
            if (k > b && !cache.pairIsPlain(font, cps[k - 1], cps[k])) return false;
            minX = std::min(minX, pen + g->minX);
            maxX = std::max(maxX, std::max(pen + g->maxX, pen + g->advance));
            pen += g->advance;
        }
        *width = maxX - minX;
        return true;
    }
    int width(const std::vector<uint32_t>& cps, size_t b, size_t e) const {
        int total = 0;
        for (const Run& r : runs(cps, b, e)) total += r.width;
        return total;
    }

private:
    TTF_Font* m_primary;
    TTF_Font* m_fallback;
};

// An empty range still adds a line, with no runs and width 0, so blank lines count towards the
// height.
void addLine(Layout* layout, const Fonts& fonts, const std::vector<uint32_t>& cps, size_t b, size_t e) {
    Line line;
    line.runs = fonts.runs(cps, b, e);
    for (const Run& r : line.runs) line.width += r.width;
    layout->lines.push_back(std::move(line));
}

// Greedy wrapping of one paragraph to maxWidth pixels.
void wrapParagraph(Layout* layout, const Fonts& fonts, const std::vector<uint32_t>& cps, int maxWidth) {
    size_t start = 0, n = cps.size();
    if (n == 0) {
        layout->lines.push_back(Line());
        return;
    }
    while (start < n) {
        // Starting one past `start` puts at least one character on every line, so the loop
        // advances even when a single character is wider than maxWidth.
        size_t end = start + 1;
        size_t lastBreak = start;  // a break after index lastBreak - 1; start = none yet
        while (end < n) {
            // Measures the whole candidate line again, because kerning and font changes make its
            // width more than a sum of separate characters.
            if (fonts.width(cps, start, end + 1) > maxWidth) break;
            ++end;
            uint32_t prev = cps[end - 1];
            if (prev == ' ' || isCjk(prev) || (end < n && isCjk(cps[end]))) lastBreak = end;
        }
        // Without a break point the word is cut where it stops fitting. With 10-pixel characters
        // and maxWidth 40, "aa bbb" stops at end = 4, goes back to lastBreak = 3 and yields "aa",
        // then "bbb".
        if (end < n && lastBreak > start) end = lastBreak;
        size_t lineEnd = end;
        while (lineEnd > start && cps[lineEnd - 1] == ' ') --lineEnd;  // trailing blanks take no room
        addLine(layout, fonts, cps, start, lineEnd);
        // Continues from `end`, not lineEnd, so the trimmed blanks are not met again; blanks that
        // would open the next line are skipped as well.
        start = end;
        while (start < n && cps[start] == ' ') ++start;
    }
}

bool layoutText(const std::string& text, const TextStyle& style, Layout* layout) {
    GlyphCache::instance().trim();  // before the glyphs of this text are fetched
    FontCache& cache = FontCache::instance();
    TTF_Font* primary = cache.font(style.fontName, style.fontSize);
    if (!primary) return false;
    TTF_Font* fallback = cache.fallbackFont(style.fontSize);
    Fonts fonts(primary, fallback);
    layout->primary = primary;
    layout->lineSkip = TTF_FontLineSkip(primary);
    layout->fontHeight = TTF_FontHeight(primary);
    layout->ascent = TTF_FontAscent(primary);
    if (text.empty()) return true;

    std::vector<uint32_t> cps = decodeUtf8(text);
    std::vector<uint32_t> paragraph;
    int maxWidth = style.dimensions.width > 0 ? static_cast<int>(std::floor(style.dimensions.width)) : 0;
    auto finishParagraph = [&]() {
        if (maxWidth > 0) {
            wrapParagraph(layout, fonts, paragraph, maxWidth);
        } else {
            addLine(layout, fonts, paragraph, 0, paragraph.size());
        }
        paragraph.clear();
    };
    for (uint32_t cp : cps) {
        if (cp == '\n') {
            finishParagraph();
        } else if (cp == '\r') {
            continue;
        } else {
            paragraph.push_back(cp == '\t' ? ' ' : cp);
        }
    }
    finishParagraph();
    return true;
}

// A glyph of a run put together from the cache: its coverage's left column in the run's picture.
struct RunGlyph {
    const CachedGlyph* glyph;
    int left;
};

// The run's glyphs from the cache, placed as SDL_ttf places them when nothing moves a glyph off
// the sum of the advances before it. Shaping that does (kerning pairs) shows as a width that is not
// that sum; false then, and the run is rendered whole by SDL_ttf.
bool cachedRun(const Run& run, std::vector<RunGlyph>* out) {
    GlyphCache& cache = GlyphCache::instance();
    out->clear();
    int pen = 0, minX = 0, maxX = 0;
    for (uint32_t cp : run.cps) {
        const CachedGlyph* g = cache.glyph(run.font, cp);
        if (!g) return false;
        out->push_back({g, pen - g->originX});
        minX = std::min(minX, pen + g->minX);
        maxX = std::max(maxX, std::max(pen + g->maxX, pen + g->advance));
        pen += g->advance;
    }
    if (maxX - minX != run.width) return false;
    for (RunGlyph& g : *out) g.left -= minX;
    return true;
}

// Coverage of a text block, one byte a pixel: cheaper to put glyphs together in than the RGBA
// picture, which is written once at the end.
struct CoveragePlane {
    int w, h;
    std::vector<uint8_t>& bytes;
    // The bytes are kept from one text to the next (main thread only): a new block of memory for
    // every label costs more than putting its glyphs together.
    CoveragePlane(int width, int height) : w(width), h(height), bytes(sharedBytes()) {
        bytes.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    }
    ~CoveragePlane() {
        if (bytes.capacity() > kKeptBytes) std::vector<uint8_t>().swap(bytes);
    }
    static constexpr size_t kKeptBytes = 1u << 20;
    static std::vector<uint8_t>& sharedBytes() {
        static std::vector<uint8_t>* kept = new std::vector<uint8_t>();
        return *kept;
    }

    // Adds the glyph's coverage with its top-left corner at (x, y), cut at the edges. Overlapping
    // edges of neighbours keep the bits of both, as SDL_ttf does within a run.
    void add(const CachedGlyph& g, int x, int y) {
        const int x0 = std::max(0, x), y0 = std::max(0, y);
        const int x1 = std::min(w, x + g.width), y1 = std::min(h, y + g.height);
        const int n = x1 - x0;
        for (int row = y0; row < y1; ++row) {
            const uint8_t* __restrict from =
                g.coverage.data() + static_cast<size_t>(row - y) * g.width + (x0 - x);
            uint8_t* __restrict to = bytes.data() + static_cast<size_t>(row) * w + x0;
            for (int i = 0; i < n; ++i) to[i] |= from[i];
        }
    }
    // Replaces the coverage under SDL_ttf's ARGB8888 picture of a run by the picture's alpha.
    void put(SDL_Surface* glyphs, int x, int y) {
        const int x0 = std::max(0, x), y0 = std::max(0, y);
        const int x1 = std::min(w, x + glyphs->w), y1 = std::min(h, y + glyphs->h);
        for (int row = y0; row < y1; ++row) {
            const uint32_t* from =
                reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(glyphs->pixels) +
                                                  static_cast<size_t>(row - y) * glyphs->pitch) +
                (x0 - x);
            uint8_t* to = bytes.data() + static_cast<size_t>(row) * w + x0;
            for (int i = 0; i < x1 - x0; ++i) to[i] = static_cast<uint8_t>(from[i] >> 24);
        }
    }
    // White with the coverage as alpha, into `target` (RGBA32, w x h).
    void writeTo(SDL_Surface* target) const {
        for (int row = 0; row < h; ++row) {
            const uint8_t* __restrict from = bytes.data() + static_cast<size_t>(row) * w;
            uint32_t* __restrict to = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target->pixels) +
                                                                  static_cast<size_t>(row) * target->pitch);
            // RGBA32 as a 32-bit value: alpha is the top byte on little-endian machines.
            for (int i = 0; i < w; ++i) {
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
                to[i] = 0x00FFFFFFu | (static_cast<uint32_t>(from[i]) << 24);
#else
                to[i] = 0xFFFFFF00u | from[i];
#endif
            }
        }
    }
};

TextMetrics metricsOf(const Layout& layout, const TextStyle& style) {
    TextMetrics m;
    m.lineCount = static_cast<int>(layout.lines.size());
    m.lineHeight = static_cast<float>(layout.lineSkip);
    m.fontHeight = static_cast<float>(layout.fontHeight);
    int widest = 0;
    for (const Line& l : layout.lines) widest = std::max(widest, l.width);
    // The last line adds only its font height, not a full skip: 3 lines with skip 20 and height 18
    // make 58.
    float textHeight =
        m.lineCount > 0 ? static_cast<float>((m.lineCount - 1) * layout.lineSkip + layout.fontHeight) : 0;
    m.textSize = Size(static_cast<float>(widest), textHeight);
    // Each axis is decided separately, and a given dimension wins even when the text is larger;
    // render() then cuts the overflow.
    m.blockSize = Size(style.dimensions.width > 0 ? style.dimensions.width : m.textSize.width,
                       style.dimensions.height > 0 ? style.dimensions.height : m.textSize.height);
    return m;
}

}  // namespace

TextMetrics TextRenderer::measure(const std::string& text, const TextStyle& style) {
    Layout layout;
    if (!layoutText(text, style, &layout)) return TextMetrics();
    return metricsOf(layout, style);
}

SDL_Surface* TextRenderer::render(const std::string& text, const TextStyle& style, TextMetrics* metricsOut) {
    Layout layout;
    TextMetrics metrics;
    bool laidOut = layoutText(text, style, &layout);
    if (laidOut) metrics = metricsOf(layout, style);
    if (metricsOut) *metricsOut = metrics;
    if (!laidOut) return nullptr;
    int w = static_cast<int>(std::ceil(metrics.blockSize.width));
    int h = static_cast<int>(std::ceil(metrics.blockSize.height));
    if (w <= 0 || h <= 0) return nullptr;
    if (w > Texture2D::kMaxSide || h > Texture2D::kMaxSide) {
        ENGINE_LOGW("text", "text block %dx%d cut to %d", w, h, Texture2D::kMaxSide);
        w = std::min(w, Texture2D::kMaxSide);
        h = std::min(h, Texture2D::kMaxSide);
    }
    float y0 = 0;
    float textHeight = metrics.textSize.height;
    if (style.vAlignment == TextVAlignment::Center) y0 = (h - textHeight) / 2;
    if (style.vAlignment == TextVAlignment::Bottom) y0 = h - textHeight;
    const SDL_Color white{255, 255, 255, 255};
    // The glyphs of every run and where they go: SDL_ttf's picture of a run, or glyphs of the cache.
    struct Placed {
        SDL_Surface* glyphs;
        int x, y;
    };
    struct PlacedGlyph {
        const CachedGlyph* glyph;
        int x, y;
    };
    std::vector<Placed> placed;
    std::vector<PlacedGlyph> placedGlyphs;
    std::vector<RunGlyph> runGlyphs;
    for (size_t k = 0; k < layout.lines.size(); ++k) {
        const Line& line = layout.lines[k];
        float x = 0;
        if (style.hAlignment == TextHAlignment::Center) x = (w - line.width) / 2.0f;
        if (style.hAlignment == TextHAlignment::Right) x = static_cast<float>(w - line.width);
        int y = static_cast<int>(std::floor(y0)) + static_cast<int>(k) * layout.lineSkip;
        int runX = static_cast<int>(std::floor(x));
        for (const Run& run : line.runs) {
            if (run.utf8.empty()) continue;
            const int runY = y + layout.ascent - TTF_FontAscent(run.font);
            if (cachedRun(run, &runGlyphs)) {
                for (const RunGlyph& g : runGlyphs) placedGlyphs.push_back({g.glyph, runX + g.left, runY});
            } else if (SDL_Surface* glyphs = TTF_RenderUTF8_Blended(run.font, run.utf8.c_str(), white)) {
                placed.push_back({glyphs, runX, runY});
            }
            runX += run.width;
        }
    }
    // Every pixel is written below: the pool's memory needs no clearing.
    SDL_Surface* target = PicturePool::instance().create(w, h);
    if (!target) {
        ENGINE_LOGE("font", "cannot create a %dx%d text surface: %s", w, h, SDL_GetError());
    } else {
        // Transparent white where no glyphs land: edges of glyphs stay white when the texture is
        // filtered. A one-run label's glyphs cover it all (their own background is transparent white).
        const bool covered = placed.size() == 1 && placedGlyphs.empty() && placed[0].x == 0 &&
                             placed[0].y == 0 && placed[0].glyphs->w == w && placed[0].glyphs->h == h;
        const bool allArgb = std::all_of(placed.begin(), placed.end(), [](const Placed& p) {
            return p.glyphs->format->format == SDL_PIXELFORMAT_ARGB8888;
        });
        if (!placedGlyphs.empty() && allArgb) {
            CoveragePlane plane(w, h);
            for (const Placed& p : placed) plane.put(p.glyphs, p.x, p.y);
            for (const PlacedGlyph& p : placedGlyphs) plane.add(*p.glyph, p.x, p.y);
            plane.writeTo(target);
        } else {
            if (!covered) SDL_FillRect(target, nullptr, SDL_MapRGBA(target->format, 255, 255, 255, 0));
            for (const Placed& p : placed) copyGlyphs(p.glyphs, target, p.x, p.y);
        }
    }
    for (const Placed& p : placed) SDL_FreeSurface(p.glyphs);
    return target;
}

}  // namespace engine
