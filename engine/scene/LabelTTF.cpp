// TTF labels: the text rendered into the label's texture whenever text, font or box change.
#include "engine/scene/LabelTTF.h"

#include <SDL.h>

#include "engine/resources/Texture2D.h"
#include "engine/text/FontCache.h"
#include "engine/text/TextRenderer.h"

namespace engine {

// Keeps text, font, box and alignment as fields and renders them into a texture for its Sprite
// base. The create overloads end in initWithString(), which checks the font, stores the settings,
// marks the label initialised and renders once. After that, a setter that changes a value calls
// refresh(), which hands displayedText() to updateTexture(). Rendering happens inside the setter,
// so changing three properties renders three times.
LabelTTF* LabelTTF::create() {
    return create("", "", 12);
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize) {
    return create(text, fontName, fontSize, Size(), TextHAlignment::Center, TextVAlignment::Top);
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize,
                           const Size& dimensions, TextHAlignment hAlignment) {
    return create(text, fontName, fontSize, dimensions, hAlignment, TextVAlignment::Top);
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize,
                           const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    LabelTTF* label = new LabelTTF();
    if (!label->initWithString(text, fontName, fontSize, dimensions, hAlignment, vAlignment)) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

LabelTTF::LabelTTF() = default;
LabelTTF::~LabelTTF() = default;

bool LabelTTF::initWithString(const std::string& text, const std::string& fontName, float fontSize,
                              const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    if (!Sprite::init()) return false;
    // The font is only tested here, before any setting is stored; rendering later gets the name
    // and size through TextStyle.
    if (!FontCache::instance().font(fontName, fontSize)) return false;  // logged by the cache
    m_string = text;
    m_fontName = fontName;
    m_fontSize = fontSize;
    m_dimensions = dimensions;
    m_hAlignment = hAlignment;
    m_vAlignment = vAlignment;
    // Read by the setters, not by refresh(): until it is set they store values without rendering.
    m_initialised = true;
    refresh();
    return true;
}

void LabelTTF::setString(const std::string& text) {
    // Compares the stored string, so a subclass whose displayedText() depends on other state must
    // call refresh() itself when that state changes.
    if (m_initialised && text == m_string) return;
    m_string = text;
    if (m_initialised) refresh();
}

void LabelTTF::setFontName(const std::string& fontName) {
    if (fontName == m_fontName) return;
    m_fontName = fontName;
    if (m_initialised) refresh();
}

void LabelTTF::setFontSize(float fontSize) {
    // An exact comparison: going from 12 to 12.05 counts as a change and renders again.
    if (fontSize == m_fontSize) return;
    m_fontSize = fontSize;
    if (m_initialised) refresh();
}

void LabelTTF::setDimensions(const Size& dimensions) {
    if (dimensions == m_dimensions) return;
    m_dimensions = dimensions;
    if (m_initialised) refresh();
}

void LabelTTF::setHorizontalAlignment(TextHAlignment alignment) {
    if (alignment == m_hAlignment) return;
    m_hAlignment = alignment;
    if (m_initialised) refresh();
}

void LabelTTF::setVerticalAlignment(TextVAlignment alignment) {
    if (alignment == m_vAlignment) return;
    m_vAlignment = alignment;
    if (m_initialised) refresh();
}

void LabelTTF::updateTexture(const std::string& shown) {
    TextStyle style;
    style.fontName = m_fontName;
    style.fontSize = m_fontSize;
    style.dimensions = m_dimensions;
    style.hAlignment = m_hAlignment;
    style.vAlignment = m_vAlignment;
    TextMetrics metrics;
    SDL_Surface* surface = TextRenderer::render(shown, style, &metrics);
    // The metrics are taken over whether or not a surface comes back, so line count, line height
    // and texture rectangle describe the new text even when nothing can be shown.
    m_lineCount = metrics.lineCount;
    m_lineHeight = metrics.lineHeight;
    Rect rect(0, 0, metrics.blockSize.width, metrics.blockSize.height);
    if (surface) {
        // A new texture each time: another sprite may be showing the old one.
        Texture2D* texture = new Texture2D();
        if (texture->initWithSurface(surface)) {
            setTexture(texture);
        } else {
            setTexture(nullptr);
        }
        // Balances the reference that came with `new`, on the success and the failure path alike,
        // so it has to come after setTexture().
        texture->release();
    } else {
        setTexture(nullptr);
    }
    setTextureRect(rect);
}

}  // namespace engine
