// XLabel: a single-style text window. Its caption is drawn by a system-font (TTF) label centred in
// the window; once a bitmap font file is set, setString replaces that label by a bitmap-font label
// for good. It can shrink its font so a text fits a maximum width. Built from `label` elements,
// by native screens and scripts, and by XColorLabel for each character. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "GameClient/ui/XWindow.h"
#include "engine/math/Color.h"
#include "engine/math/Point.h"
#include "engine/math/Size.h"

namespace engine {
class LabelBMFont;
class LabelTTF;
class Texture2D;
}  // namespace engine

class XLabel : public XWindow {
public:
    // The default caption font and size of every label-like widget.
    static constexpr const char* kDefaultFont = "Marker Felt";
    static constexpr int kDefaultFontSize = 30;

    // An empty label: a TTF label (empty text, "Marker Felt", 30) as a child with z-order 1.
    XLabel();
    XLabel(const char* text, const char* font, int size);
    // Removes the children without cleanup.
    ~XLabel() override;
    // A new autoreleased label.
    static XLabel* create();
    // A new autoreleased label whose TTF label starts with `text` in `font` at `size`: the same as
    // create() followed by SetFontName, SetFontSize and SetWindowText, with the text drawn once.
    static XLabel* create(const char* text, const char* font, int size);

    int GetWindowType() override;
    // Stores the caption and shows it on the TTF label (the content size stays); nothing without a
    // TTF label.
    void SetWindowText(const char* text) override;
    // The TTF label's text, or the stored caption without one.
    const char* GetWindowText() override;
    // The base's, then the TTF label is centred in the window.
    void SetWindowPos(const engine::Rect& rect) override;

    // With a font file: shows `text` with the bitmap-font label at `scale` (created on the first
    // call, which removes the TTF label). Without: the TTF label shows `text`, the window takes its
    // size, and a text wider than the maxtoscale width shrinks the font to fit; `scale` unused.
    void setString(const std::string& text, float scale);
    // Script form: a null text (nil) changes nothing.
    void setString(const char* text, float scale) {
        if (text) setString(std::string(text), scale);
    }
    // The bitmap font file the next setString uses.
    void setFontFile(const std::string& file) { m_strFontFile = file; }
    void setFontFile(const char* file) {
        if (file) m_strFontFile = file;
    }
    const std::string& getFontFile() const { return m_strFontFile; }
    // Maximum text width in points for setString; 0 = no limit.
    // While on, a caption given through SetWindowText is kept but not drawn; turning it off draws
    // the kept caption, unless a bitmap font has taken the label over meanwhile (the builder skips
    // a TTF render that `fontfile` would throw away at once).
    void deferCaption(bool on);
    void setMaxToScale(int width) { m_nMaxToScale = width; }
    int getMaxToScale() const { return m_nMaxToScale; }

    // Operations on the TTF label; nothing (or the neutral value) without one.
    void SetFontName(const char* name);  // null ignored
    const char* GetFontName();           // "" without a TTF label
    void SetFontSize(int size);          // also remembered as the last size given
    int GetFontSize();                   // -1 without a TTF label
    void SetFontColor(const engine::Color3B& color);
    engine::Color3B GetFontColor();  // black without a TTF label
    void SetDimensions(const engine::Size& size);
    engine::Size GetDimensions();
    void SetHorizontal(int alignment);  // 0 left, 1 centre, 2 right; others ignored
    int GetHorizontal();
    void SetVertical(int alignment);  // 0 top, 1 centre, 2 bottom; others ignored
    int GetVertical();
    engine::Size GetContentSize();  // the TTF label's, zero without one

    engine::LabelTTF* getLabelTTF() { return m_pTTFLabel; }
    engine::LabelBMFont* getLabelBMFont() { return m_pBMFontLabel; }
    engine::Texture2D* getTexture();
    // The TTF label shows the whole of `texture` (null ignored).
    void setTexture(engine::Texture2D* texture);

    // 1 -> (0, 0) lower left; 0 -> (1, 0) lower right; other values -> (0.5, 0.5) centre.
    static engine::Point getAnchorPointOfState(int state);
    // Sets that anchor on the TTF label and, with a font file, on the bitmap-font label.
    void setTTFanchor(int state);

    // The last size given to SetFontSize (30 initially).
    int getRememberedFontSize() const { return m_nFontSize; }

    // Captions removed from outside (removeChild, removeAllChildren) are forgotten.
    void removeChild(engine::Node* child, bool cleanup) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

protected:
    engine::LabelTTF* m_pTTFLabel = nullptr;        // a child; null once a bitmap font took over
    engine::LabelBMFont* m_pBMFontLabel = nullptr;  // a child
    std::string m_strFontFile;
    int32_t m_nFontSize = kDefaultFontSize;
    int32_t m_nMaxToScale = 0;
    bool m_bCaptionDeferred = false;
    bool m_bCaptionPending = false;
    std::string m_strDeferredCaption;
};
