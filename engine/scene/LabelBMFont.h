// A bitmap-font label: text drawn with the glyphs of an AngelCode BMFont (.fnt file and its page
// images). Lines break at "\n" and are aligned among themselves; the content size is the widest
// line by the number of lines times the line height. Characters the font lacks are skipped. The
// node's displayed colour and opacity tint the glyphs. The anchor point is the centre by default.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/scene/Node.h"
#include "engine/text/TextAlignment.h"

namespace engine {

class BMFontConfiguration;
class Texture2D;

class LabelBMFont : public Node {
public:
    // Autoreleased; null and one log line when the font file or a page image does not load.
    static LabelBMFont* create(const std::string& text, const std::string& fntFile);
    static LabelBMFont* create(const std::string& text, const std::string& fntFile, TextHAlignment alignment);
    LabelBMFont();
    ~LabelBMFont() override;
    bool initWithString(const std::string& text, const std::string& fntFile, TextHAlignment alignment);

    void setString(const std::string& text);
    const std::string& getString() const { return m_string; }
    // Switches to another font file; false (label unchanged) when it does not load.
    bool setFntFile(const std::string& fntFile);
    const std::string& getFntFile() const { return m_fntFile; }
    void setAlignment(TextHAlignment alignment);
    TextHAlignment getAlignment() const { return m_alignment; }
    BMFontConfiguration* getConfiguration() const { return m_config; }

    // Number of glyphs laid out (characters drawn).
    size_t glyphCount() const { return m_glyphs.size(); }
    // The glyph rectangles in node space, in text order (tests and hit-testing).
    std::vector<Rect> glyphRects() const;

    void draw(Renderer* renderer, const AffineTransform& nodeToWorld) override;

private:
    struct Glyph {
        Texture2D* texture;  // held by m_pages
        Rect source;         // in the page image
        Rect local;          // in node space
    };
    bool loadFont(const std::string& fntFile, BMFontConfiguration** config, std::map<int, Texture2D*>* pages);
    void layout();

    std::string m_string;
    std::string m_fntFile;
    TextHAlignment m_alignment = TextHAlignment::Left;
    BMFontConfiguration* m_config = nullptr;  // retained
    std::map<int, Texture2D*> m_pages;        // retained
    std::vector<Glyph> m_glyphs;
};

}  // namespace engine
