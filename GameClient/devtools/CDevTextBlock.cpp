// The developer tools' text panels (see CDevTextBlock.h).
#include "GameClient/devtools/CDevTextBlock.h"

#include <algorithm>

#include "GameClient/ui/XLabel.h"
#include "engine/render/Renderer.h"
#include "engine/scene/LabelTTF.h"
#include "engine/text/Utf8.h"

namespace {
// Turns a list of coloured lines into child labels over a filled rectangle. SetLines picks and
// cuts the lines, matches them to the labels it already has and stores both lists; __Layout then
// sizes the node and places the labels, and draw fills that size with the background. SetLines
// leaves m_lines and m_labels equally long and in the same order.
const float kPadding = 6;

// `text` cut to at most `limit` characters of UTF-8, with "..." when cut.
std::string cutToCharacters(const std::string& text, size_t limit) {
    size_t characters = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (engine::isUtf8Continuation(static_cast<unsigned char>(text[i]))) continue;
        // Only the first byte of a character is counted, so the cut falls between characters. With
        // a limit of 3, "abcd" becomes "abc..." and "abc" comes back unchanged.
        if (characters++ == limit) return text.substr(0, i) + "...";
    }
    return text;
}
}  // namespace

CDevTextBlock::CDevTextBlock(float width, float fontSize, engine::Color4B background)
    : m_width(width), m_fontSize(fontSize), m_background(background) {}

CDevTextBlock* CDevTextBlock::create(float width, float fontSize, engine::Color4B background) {
    auto* block = new CDevTextBlock(width, fontSize, background);
    if (!block->init()) {
        delete block;
        return nullptr;
    }
    block->setAnchorPoint(engine::Point(0, 1));
    block->autorelease();
    return block;
}

void CDevTextBlock::SetWidth(float width) {
    if (width == m_width) return;
    m_width = width;
    std::vector<Line> lines;
    lines.swap(m_lines);
    SetLines(lines, lines.size());
}

void CDevTextBlock::SetLines(const std::vector<Line>& lines, size_t maxLines, bool keepLast) {
    size_t count = std::min(lines.size(), maxLines);
    size_t first = keepLast ? lines.size() - count : 0;
    // Proportional fonts average about half their size per character; CJK takes a whole one,
    // which the cut then leaves to the label's edge.
    const size_t perLine =
        static_cast<size_t>(std::max(8.0f, (m_width - 2 * kPadding) / (m_fontSize * 0.52f)));
    std::vector<Line> shown;
    shown.reserve(count);
    for (size_t i = first; i < first + count; ++i)
        shown.push_back({cutToCharacters(lines[i].text, perLine), lines[i].color});
    // Labels are matched by text first, so lines that only moved (a new error on top, console
    // output scrolling) keep their rendered texture; the rest are re-rendered or made.
    std::vector<engine::Node*> labels(shown.size(), nullptr);
    // An old label can be claimed once, so two equal lines use two labels.
    std::vector<bool> taken(m_labels.size(), false);
    for (size_t i = 0; i < shown.size(); ++i) {
        for (size_t j = 0; j < m_labels.size(); ++j) {
            if (taken[j] || m_lines[j].text != shown[i].text) continue;
            taken[j] = true;
            labels[i] = m_labels[j];
            break;
        }
    }
    // Second pass: unmatched lines take unclaimed labels in index order. It need not look back,
    // since the labels before `spare` are taken.
    size_t spare = 0;
    for (size_t i = 0; i < shown.size(); ++i) {
        if (labels[i]) continue;
        while (spare < m_labels.size() && taken[spare]) ++spare;
        if (spare < m_labels.size()) {
            taken[spare] = true;
            labels[i] = m_labels[spare];
            static_cast<engine::LabelTTF*>(labels[i])->setString(shown[i].text.empty() ? " " : shown[i].text);
            continue;
        }
        engine::LabelTTF* label = engine::LabelTTF::create(shown[i].text.empty() ? " " : shown[i].text,
                                                           XLabel::kDefaultFont, m_fontSize);
        if (!label) {
            shown.resize(i);
            labels.resize(i);
            break;
        }
        label->setAnchorPoint(engine::Point(0, 1));
        addChild(label, 1);
        labels[i] = label;
    }
    // Labels are left over when fewer lines are shown than before. They go before the swap, while
    // m_labels still lists them.
    for (size_t j = 0; j < m_labels.size(); ++j)
        if (!taken[j]) removeChild(m_labels[j], true);
    for (size_t i = 0; i < labels.size(); ++i) {
        auto* label = static_cast<engine::LabelTTF*>(labels[i]);
        // Matching compares text alone, so a reused label may still have the colour of its former
        // line.
        if (label->getColor() != shown[i].color) label->setColor(shown[i].color);
    }
    m_labels.swap(labels);
    m_lines.swap(shown);
    __Layout();
}

void CDevTextBlock::__Layout() {
    // Three lines at font size 10 make 3 * 13 + 12 = 51 points. The first label's top is then at
    // 45 and the second's at 32.
    const float height =
        m_lines.empty() ? 0 : LineHeight() * static_cast<float>(m_lines.size()) + 2 * kPadding;
    setContentSize(engine::Size(m_width, height));
    for (size_t i = 0; i < m_labels.size(); ++i)
        m_labels[i]->setPosition(
            engine::Point(kPadding, height - kPadding - LineHeight() * static_cast<float>(i)));
}

std::string CDevTextBlock::Text() const {
    std::string out;
    for (const Line& line : m_lines) {
        if (!out.empty()) out += '\n';
        out += line.text;
    }
    return out;
}

void CDevTextBlock::draw(engine::Renderer* renderer, const engine::AffineTransform& nodeToWorld) {
    if (!renderer || m_lines.empty()) return;
    const engine::Size& size = getContentSize();
    renderer->drawSolidRect(engine::Rect(0, 0, size.width, size.height), nodeToWorld, m_background);
}
