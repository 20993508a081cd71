// A TTF label: a sprite whose texture is its text drawn with a TrueType font (see FontCache for how
// the font name is resolved). The content size is the measured text block, or the given
// dimensions: a nonzero width wraps the text, a nonzero height fixes the box (text aligned in it,
// cut where it overflows). The text is drawn white, so the node's colour is the text colour.
#pragma once

#include <string>

#include "engine/scene/Sprite.h"
#include "engine/text/TextAlignment.h"
#include "engine/text/TextRenderer.h"

namespace engine {

class LabelTTF : public Sprite {
public:
    // Autoreleased labels. Never null for a usable font (a missing font falls back, with a log line
    // when the name was a file); null only when no font opens at all.
    static LabelTTF* create();
    static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize);
    static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment);
    static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment);

    LabelTTF();
    ~LabelTTF() override;
    bool initWithString(const std::string& text, const std::string& fontName, float fontSize,
                        const Size& dimensions = Size(), TextHAlignment hAlignment = TextHAlignment::Center,
                        TextVAlignment vAlignment = TextVAlignment::Top);

    // The text (UTF-8). Setting it redraws the texture and updates the content size at once.
    virtual void setString(const std::string& text);
    virtual const std::string& getString() const { return m_string; }

    void setFontName(const std::string& fontName);
    const std::string& getFontName() const { return m_fontName; }
    // Points; kept as given (the font is opened at the nearest quarter point).
    void setFontSize(float fontSize);
    float getFontSize() const { return m_fontSize; }
    void setDimensions(const Size& dimensions);
    const Size& getDimensions() const { return m_dimensions; }
    void setHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getHorizontalAlignment() const { return m_hAlignment; }
    void setVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getVerticalAlignment() const { return m_vAlignment; }

    // Labels of the same text, font, size, box and alignments share one picture (a texture no one
    // draws into): the pictures made are kept up to this many bytes (0: none kept, each label
    // renders its own), and dropped when the font cache is purged.
    static void setSharedPictureBudget(size_t bytes);
    static constexpr size_t kDefaultSharedPictureBudget = 4u << 20;

    // Lines in the last layout, and the distance between their baselines (points).
    int getLineCount() const { return m_lineCount; }
    float getLineHeight() const { return m_lineHeight; }

protected:
    // Redraws the texture from the shown text (the string, or what a subclass displays).
    void updateTexture(const std::string& shown);
    // What is drawn; LabelTTF shows its string.
    virtual std::string displayedText() const { return m_string; }
    void refresh() { updateTexture(displayedText()); }
    void showPicture(Texture2D* texture, const TextMetrics& metrics);

    std::string m_string;
    std::string m_fontName;
    float m_fontSize = 12;
    Size m_dimensions;
    TextHAlignment m_hAlignment = TextHAlignment::Center;
    TextVAlignment m_vAlignment = TextVAlignment::Top;
    int m_lineCount = 0;
    float m_lineHeight = 0;
    bool m_initialised = false;
};

}  // namespace engine
