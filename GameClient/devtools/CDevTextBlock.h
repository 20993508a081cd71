// A block of coloured text lines on a translucent background, for the developer tools' panels
// (error panel, stats, console, status line). It lays out from its top-left corner (its position)
// downwards, one label per line, in design points; lines wider than the block are cut. Labels are
// kept and only re-rendered when their text or colour changes, so a block refreshed every frame
// costs what its changed lines cost.
#pragma once

#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/scene/Node.h"

class CDevTextBlock : public engine::Node {
public:
    struct Line {
        std::string text;
        engine::Color3B color;
    };

    // A new autoreleased block `width` points wide with text of `fontSize` points.
    static CDevTextBlock* create(float width, float fontSize, engine::Color4B background);

    // Replaces the lines; the block's height follows them (no lines: height 0, nothing drawn).
    // At most `maxLines` are shown: the first ones, or the last ones when `keepLast`.
    void SetLines(const std::vector<Line>& lines, size_t maxLines, bool keepLast = false);
    // The lines shown now, joined with "\n" (tests and the host read it).
    std::string Text() const;
    float LineHeight() const { return m_fontSize * 1.3f; }
    void SetWidth(float width);

    void draw(engine::Renderer* renderer, const engine::AffineTransform& nodeToWorld) override;

private:
    CDevTextBlock(float width, float fontSize, engine::Color4B background);
    void __Layout();

    float m_width;
    float m_fontSize;
    engine::Color4B m_background;
    std::vector<Line> m_lines;            // what is shown
    std::vector<engine::Node*> m_labels;  // children, one per shown line
};
