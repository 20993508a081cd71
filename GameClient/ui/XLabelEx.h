// XLabelEx: the window for longer and styled text. setString wraps one style into lines no wider
// than the maximum width (one TTF label per line); parserString flows the segments of a small XML
// markup (font, size, colour and a property string each) like words in a paragraph, and
// getProperty tells which segment's property lies under a point; parserString2 lays the segments
// side by side on one line. The window's given position stays the top-left corner of the text:
// each new text moves the window down by its block height after undoing the previous move.
// Texts and segment values longer than kMaxTextBytes, and markup longer than kMaxMarkupBytes, are
// cut at a character boundary (one log line); bytes that are not UTF-8 end the text there.
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "GameClient/ui/CXmlParser.h"
#include "GameClient/ui/XWindow.h"
#include "engine/math/Color.h"
#include "engine/math/Size.h"

namespace engine {
class LabelTTF;
}

class XLabelEx : public XWindow {
public:
    static constexpr size_t kMaxTextBytes = 64 * 1024;
    static constexpr size_t kMaxMarkupBytes = 256 * 1024;
    // Layout bounds that keep every block height within 32 bits: far beyond any screen. Font sizes
    // are laid out within the font cache's 1-1000 points.
    static constexpr int kMaxLayoutWidth = 1 << 24;
    static constexpr int kMaxRowSpace = 10000;
    static constexpr int kMaxFontSize = 1000;

    XLabelEx();
    // Removes its children without cleanup.
    ~XLabelEx() override;
    // A new autoreleased label.
    static XLabelEx* create();

    // One style, wrapped at the maximum width when it is wider (see the class comment).
    void setString(const std::string& text);
    // The last text given to setString (the markup calls do not change it).
    const std::string& getString() const { return m_strText; }
    // Markup of <text value= font= size= color= pr=/> children under any root, flowed with wrapping;
    // nothing is shown without a positive maximum width.
    void parserString(const std::string& markup);
    // The same markup on one line, without wrapping; properties are not kept.
    void parserString2(const std::string& markup);
    // The property of the first parserString label whose rectangle holds (x, y) (scene
    // coordinates); "" when none does.
    std::string getProperty(int x, int y);

    // Widths above kMaxLayoutWidth are taken as kMaxLayoutWidth.
    void setMaxWidth(int width) { m_nMaxWidth = width > kMaxLayoutWidth ? kMaxLayoutWidth : width; }
    int getMaxWidth() const { return m_nMaxWidth; }
    // Negative values become 0, values above kMaxRowSpace kMaxRowSpace.
    void setRowSpace(int space) {
        m_nRowSpace = space < 0 ? 0 : (space > kMaxRowSpace ? kMaxRowSpace : space);
    }
    int getRowSpace() const { return m_nRowSpace; }
    // When > 0 it replaces every markup segment's size.
    void setFixedFontSize(int size) { m_nFixedFontSize = size; }
    // Stored only; the text is drawn with TTF fonts.
    void setFontFile(const std::string& file) { m_strFontFile = file; }

    // The style of setString text (the measuring label's); null names are ignored.
    void setFontName(const char* name);
    const char* getFontName();
    void setFontSize(int size);
    // -1 without a measuring label.
    int getFontSize();
    void setFontColor(const engine::Color3B& color);
    // Black without a measuring label.
    engine::Color3B getFontColor();

    // Line splitters: the lines of `text` (into m_vecLines) at the maximum width; the second form
    // gives the first line only the room left on the current markup line.
    void setStringToVectotr(const std::string& text);
    void setStringToVectotr2(const std::string& text);

    // Read-only views for callers that lay out around the text.
    const std::vector<std::string>& lines() const { return m_vecLines; }
    const std::vector<engine::LabelTTF*>& labels() const { return m_vecLabels; }
    engine::LabelTTF* measuringLabel() const { return m_pTTFLabel; }

private:
    // Splits `text` with `firstAvail` points for the first line and the full width for the rest.
    void __Split(const std::string& text, int firstAvail);
    // Removes (with cleanup) and forgets the labels of the current text.
    void __RemoveLabels();
    // Moves the window up (positive) or down (negative) by `dy`.
    void __MoveBy(float dy);
    // A new line label in the given style, anchored at its lower-left corner; null when no font opens.
    engine::LabelTTF* __NewLabel(const std::string& text, const std::string& font, float size,
                                 const engine::Color3B& color, float x, float y);
    // Width of `text` in the measuring label's font at `size`, truncated.
    int __MeasureWidth(const std::string& text) const;
    // Parses `markup` into m_parser; false (nothing held) when it has no root or no child element.
    bool __ParseMarkup(const std::string& markup, const char* caller);

    engine::LabelTTF* m_pTTFLabel = nullptr;
    std::string m_strFontFile;
    int32_t m_nMaxWidth = 0;
    std::vector<std::string> m_vecLines;
    CXmlParser m_parser;
    int32_t m_nRowSpace = 0;
    std::string m_strText;
    std::vector<engine::LabelTTF*> m_vecLabels;  // children, not separately retained
    engine::Size m_sizeText;
    int32_t m_nCurX = 0;
    std::vector<std::string> m_vecProps;
    int32_t m_nFixedFontSize = 0;
};
