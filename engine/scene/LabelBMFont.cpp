// Bitmap-font labels: one sprite per glyph, laid out from the font's tables.
#include "engine/scene/LabelBMFont.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Texture2D.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/BMFontConfiguration.h"
#include "engine/text/Utf8.h"

namespace engine {

// Turns a string into a list of positioned glyphs using a font configuration and its page
// textures, then draws one textured quad for each stored glyph. Creation runs through
// initWithString(), which loads the font, stores the settings and calls layout(). A change of
// text, font or alignment runs layout() again, which rebuilds the glyph list and the content size,
// while draw() only reads that list. Glyphs hold bare texture pointers, so m_pages must keep its
// references while they are in use.
LabelBMFont* LabelBMFont::create(const std::string& text, const std::string& fntFile) {
    return create(text, fntFile, TextHAlignment::Left);
}

LabelBMFont* LabelBMFont::create(const std::string& text, const std::string& fntFile,
                                 TextHAlignment alignment) {
    LabelBMFont* label = new LabelBMFont();
    if (!label->initWithString(text, fntFile, alignment)) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

LabelBMFont::LabelBMFont() = default;

LabelBMFont::~LabelBMFont() {
    for (auto& p : m_pages) p.second->release();
    if (m_config) m_config->release();
}

// Each output is handed over with a reference that the caller must release. The map has to come in
// empty, because the failure path releases every entry in it; on failure *config is left
// untouched.
bool LabelBMFont::loadFont(const std::string& fntFile, BMFontConfiguration** config,
                           std::map<int, Texture2D*>* pages) {
    BMFontConfiguration* c = BMFontConfiguration::cached(fntFile);
    if (!c) return false;  // logged
    for (const auto& page : c->getPages()) {
        Texture2D* t = TextureCache::instance().addImage(page.second);
        if (!t) {
            ENGINE_LOGE("scene", "font \"%s\": page image \"%s\" does not load", fntFile.c_str(),
                        page.second.c_str());
            for (auto& p : *pages) p.second->release();
            pages->clear();
            return false;
        }
        t->retain();
        (*pages)[page.first] = t;
    }
    c->retain();
    *config = c;
    return true;
}

bool LabelBMFont::initWithString(const std::string& text, const std::string& fntFile,
                                 TextHAlignment alignment) {
    if (!Node::init()) return false;
    if (!loadFont(fntFile, &m_config, &m_pages)) return false;
    m_fntFile = fntFile;
    m_alignment = alignment;
    m_string = text;
    setAnchorPoint(Point(0.5f, 0.5f));
    layout();
    return true;
}

void LabelBMFont::setString(const std::string& text) {
    if (text == m_string) return;
    m_string = text;
    layout();
}

bool LabelBMFont::setFntFile(const std::string& fntFile) {
    BMFontConfiguration* config = nullptr;
    std::map<int, Texture2D*> pages;
    if (!loadFont(fntFile, &config, &pages)) return false;
    // The new font already holds its own references here, so releasing the old ones cannot free a
    // page or configuration that both share, as when the same file is set again.
    for (auto& p : m_pages) p.second->release();
    if (m_config) m_config->release();
    m_config = config;
    m_pages = pages;
    m_fntFile = fntFile;
    // Needed before the next draw: the old glyphs still point at the textures released above.
    layout();
    return true;
}

void LabelBMFont::setAlignment(TextHAlignment alignment) {
    if (alignment == m_alignment) return;
    m_alignment = alignment;
    layout();
}

// A pen moves right from 0 on each line, and a second pass shifts the lines for alignment. Because
// y grows upwards, the first line gets the highest y: with line height 20 and three lines, height
// is 60 and the line tops are 60, 40 and 20.
void LabelBMFont::layout() {
    m_glyphs.clear();
    if (!m_config) return;
    std::vector<uint32_t> cps = decodeUtf8(m_string);
    const float lineHeight = static_cast<float>(m_config->getLineHeight());
    int lines = 1;
    for (uint32_t cp : cps) lines += cp == '\n' ? 1 : 0;
    const float height = lineHeight * static_cast<float>(lines);

    std::vector<float> lineWidths;
    std::vector<size_t> lineStarts{0};  // index into m_glyphs of each line's first glyph
    float penX = 0, lineWidth = 0;
    int line = 0;
    uint32_t previous = 0;
    for (uint32_t cp : cps) {
        if (cp == '\n') {
            lineWidths.push_back(lineWidth);
            lineStarts.push_back(m_glyphs.size());
            penX = lineWidth = 0;
            previous = 0;
            ++line;
            continue;
        }
        const BMFontChar* c = m_config->findChar(cp);
        // A skipped character moves neither the pen nor `previous`, so its two neighbours are
        // kerned as a pair.
        if (!c) continue;
        if (previous) penX += static_cast<float>(m_config->kerning(previous, cp));
        auto page = m_pages.find(c->page);
        // On the second of those three lines, a glyph with y offset 3 and height 10 has its top at
        // 60 - 20 - 3 = 37 and its origin at 27.
        float top = height - lineHeight * static_cast<float>(line) - static_cast<float>(c->yOffset);
        Rect local(penX + static_cast<float>(c->xOffset), top - c->rect.size.height, c->rect.size.width,
                   c->rect.size.height);
        // A character with an empty rectangle adds no glyph but still advances the pen below.
        if (page != m_pages.end() && c->rect.size.width > 0 && c->rect.size.height > 0) {
            m_glyphs.push_back(Glyph{page->second, c->rect, local});
        }
        penX += static_cast<float>(c->xAdvance);
        // A glyph may reach past its advance: from pen 0, with x offset 1, width 12 and advance
        // 10, the width is max(10, 13) = 13.
        lineWidth = std::max(penX, local.getMaxX());
        previous = cp;
    }
    // The last line has no newline to close it, so its width is stored here; after this,
    // lineWidths and lineStarts have equal length.
    lineWidths.push_back(lineWidth);
    float widest = 0;
    for (float w : lineWidths) widest = std::max(widest, w);
    // Align each line inside the widest one.
    for (size_t l = 0; l < lineWidths.size(); ++l) {
        float shift = 0;
        // With a widest line of 100, a line of 60 moves by 20 when centred and by 40 when
        // right-aligned.
        if (m_alignment == TextHAlignment::Center) shift = (widest - lineWidths[l]) / 2;
        if (m_alignment == TextHAlignment::Right) shift = widest - lineWidths[l];
        size_t end = l + 1 < lineStarts.size() ? lineStarts[l + 1] : m_glyphs.size();
        for (size_t g = lineStarts[l]; g < end; ++g) m_glyphs[g].local.origin.x += shift;
    }
    // Text without characters counts as one line above, yet gets height 0.
    setContentSize(Size(widest, cps.empty() ? 0 : height));
}

std::vector<Rect> LabelBMFont::glyphRects() const {
    std::vector<Rect> out;
    out.reserve(m_glyphs.size());
    for (const Glyph& g : m_glyphs) out.push_back(g.local);
    return out;
}

void LabelBMFont::draw(Renderer* renderer, const AffineTransform& nodeToWorld) {
    if (!renderer) return;
    Color4B tint(getDisplayedColor(), getDisplayedOpacity());
    for (const Glyph& g : m_glyphs) {
        TexturedQuad q;
        q.texture = g.texture;
        q.textureRectPx = g.source;
        q.localRect = g.local;
        q.tint = tint;
        renderer->drawQuad(q, nodeToWorld);
    }
}

}  // namespace engine
