// XProgressbar: a bar that shows current / maximum as the left part of a fill image over its
// background image, and writes "current/maximum" in a TTF label on it (or a bitmap-font caption).
// Built from `progressbar` elements, by native screens (the update window's progress) and by
// scripts. Main thread only.
#pragma once

#include <string>

#include "GameClient/ui/XWindow.h"
#include "engine/math/Color.h"

namespace engine {
class LabelBMFont;
class LabelTTF;
}  // namespace engine

class XProgressbar : public XWindow {
public:
    XProgressbar() = default;
    ~XProgressbar() override;
    static XProgressbar* create();

    // The fill image: anchor (0, 0) at the origin, z-order 0; the old one goes (with cleanup).
    void SetBitmapUp(engine::Sprite* sprite);
    engine::Sprite* GetBitmapUp() const { return m_pFill; }
    // The maximum (100 initially). The fill and text follow on the next SetCurValue.
    void SetMaxValue(float value) { m_fMaxValue = value; }
    float GetMaxValue() const { return m_fMaxValue; }
    // The current value, lowered to the maximum. The fill shows the value's share of the
    // background's width (kept in 0..1: a value below 0 shows no fill, a maximum of 0 or less shows
    // none either) and the text becomes "current/maximum" of the truncated values.
    void SetCurValue(float value);
    float GetCurValue() const { return m_fCurValue; }
    // Hides the text label (also one made later).
    void HideText();
    // The bitmap font file for setString.
    void setFontFile(const std::string& file) { m_strFontFile = file; }
    void setFontFile(const char* file) {
        if (file) m_strFontFile = file;
    }
    // With a font file and no bitmap label yet: a bitmap caption of `text` at `scale` replaces the
    // text label for good. Otherwise the text label (when there is one) shows `text`.
    void setString(const std::string& text, float scale);
    // Script form: a null text (nil) changes nothing.
    void setString(const char* text, float scale) {
        if (text) setString(std::string(text), scale);
    }
    // Anchor (0, 0) for the text label and, with a font file, the bitmap label.
    void setTTFanchor();

    // Text label pass-throughs; nothing (or the neutral value) without a text label.
    void SetFontName(const char* name);
    const char* GetFontName();
    void SetFontSize(int size);
    int GetFontSize();
    void SetFontColor(const engine::Color3B& color);
    engine::Color3B GetFontColor();
    void SetDimensions(const engine::Size& size);
    engine::Size GetDimensions();
    void SetHorizontal(int alignment);
    int GetHorizontal();
    void SetVertical(int alignment);
    int GetVertical();
    engine::Size GetContentSize();

    engine::LabelTTF* getLabelTTF() const { return m_pTTFLabel; }
    engine::LabelBMFont* getLabelBMFont() const { return m_pBMFontLabel; }

    int GetWindowType() override;
    // The base's, then the text label moves to the centre.
    void SetWindowPos(const engine::Rect& rect) override;
    // Makes the text label on first use and shows `text`, then the base stores it.
    void SetWindowText(const char* text) override;
    const char* GetWindowText() override;

    void removeChild(engine::Node* child, bool cleanup) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

private:
    engine::LabelTTF* m_pTTFLabel = nullptr;  // children
    engine::LabelBMFont* m_pBMFontLabel = nullptr;
    engine::Sprite* m_pFill = nullptr;
    std::string m_strFontFile;
    float m_fMaxValue = 100;
    float m_fCurValue = 0;
    bool m_bTextHidden = false;
    // Font settings given before the text label exists; applied when it is made, so a layout's
    // font attributes are not lost on a bar whose first text comes later.
    struct PendingStyle {
        std::string fontName;
        int fontSize = 0;
        engine::Color3B color{255, 255, 255};
        engine::Size dimensions;
        int horizontal = -1, vertical = -1;
        bool hasName = false, hasSize = false, hasColor = false, hasDimensions = false;
    } m_pending;
};
