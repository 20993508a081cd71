// XColorLabel: multi-colour text from a small segment markup. Segments are separated by spaces
// and the full-width brackets "（" "）"; a segment is either a bare text (black, size 16, the
// default font) or "size,r,g,b,font|text". Each character becomes its own XLabel, and the labels
// flow into lines inside the window's width from its top down. Built from `colorlabel` elements
// and by native screens. Main thread only.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "GameClient/ui/XWindow.h"
#include "engine/math/Color.h"

class XLabel;

class XColorLabel : public XWindow {
public:
    // Limits of the markup: longer segment texts are cut (at a character boundary), longer font
    // names are refused (the default font is used); each with a log line.
    static constexpr size_t kMaxSegmentBytes = 1023;
    static constexpr size_t kMaxFontNameBytes = 19;
    // Segment font sizes are kept in 0..kMaxFontSize, and one label shows at most kMaxCharacters
    // characters: each character is a texture of its own.
    static constexpr int kMaxFontSize = 200;
    static constexpr size_t kMaxCharacters = 4096;
    // Gap between lines in points.
    static constexpr int kLineGap = 5;

    // The style of one segment.
    struct Style {
        int fontSize = 16;
        engine::Color3B color{0, 0, 0};
        std::string fontName;  // empty = the default font
    };
    // One parsed segment.
    struct Segment {
        Style style;
        std::string text;
    };

    XColorLabel() = default;
    // Releases the character labels.
    ~XColorLabel() override;
    static XColorLabel* create();

    // Stores the markup (what analyzing() parses).
    void SetWindowText(const char* text) override;
    const char* GetWindowText() override { return m_strText.c_str(); }

    // Parses the markup, replaces the character labels and lays them out. Markup problems are
    // logged (one line each) and the offending part is cut or skipped.
    void analyzing();
    // Appends a label (null ignored).
    void addLabel(XLabel* label);
    // Places the labels in lines inside the window's width and makes them children.
    void layout();
    // One XLabel per character of `text` in `style`'s font size, font and colour, appended.
    void LabelIncise(XLabel* style, const char* text);

    const std::vector<XLabel*>& getLabels() const { return m_labels; }
    // Drops every character label (from the window and the array).
    void clearLabels();

    // The markup's segments, with its problems logged under `tag` (shared with the fuzz target).
    static std::vector<Segment> parseMarkup(const std::string& markup, const char* tag = "ui");

private:
    void __Incise(const Style& style, const std::string& text);

    std::string m_strText;
    std::vector<XLabel*> m_labels;  // retained
};
