// XLabelEx: line splitting by the width estimate, the markup flow, hit-testing of segments and the
// position bookkeeping that keeps the text's top edge where the window was put.
#include "GameClient/ui/XLabelEx.h"

#include <algorithm>
#include <functional>

#include "GameClient/ui/LayoutValues.h"
#include "engine/base/Log.h"
#include "engine/scene/LabelTTF.h"
#include "engine/text/TextRenderer.h"
#include "engine/text/Utf8.h"

namespace {

const char* const kTag = "ui";
const char* const kDefaultFont = "Marker Felt";
constexpr int kDefaultSegmentSize = 18;
constexpr size_t kMaxSegmentBytes = XLabelEx::kMaxTextBytes;

// `text` cut to well-formed UTF-8 of at most `limit` bytes, with one log line when anything went.
std::string cleanText(const std::string& text, size_t limit, const char* what) {
    // Validity is checked before length, so that the length cut works on well-formed text only and
    // both limits end on a character boundary.
    const size_t valid = engine::utf8ValidPrefix(text);
    const size_t keep = engine::utf8FitBytes(text.substr(0, valid), limit);
    if (keep == text.size()) return text;
    // Text may break both rules; the log names the one that decided the cut. With a limit of
    // 65536, bad bytes at 100 give keep 100 and the UTF-8 message, while bad bytes at 70000 lie
    // beyond the limit and give the length message.
    if (valid < text.size() && keep == valid) {
        ENGINE_LOGW(kTag, "rich text label: %s is not UTF-8 at byte %zu: cut there (%zu of %zu bytes kept)",
                    what, valid, keep, text.size());
    } else {
        ENGINE_LOGW(kTag, "rich text label: %s of %zu bytes is longer than %zu: cut to %zu bytes", what,
                    text.size(), limit, keep);
    }
    return text.substr(0, keep);
}

// One text element's style; false when it has no value (which ends the segment list).
struct XLabelExSegment {
    std::string value;
    std::string property;
    int size = kDefaultSegmentSize;
    engine::Color3B color{255, 255, 255};

    // `font` belongs to the caller and is overwritten only when the attribute is present, so a
    // font stays in force for the following segments. Size, colour and property start from the
    // defaults in each new segment. The value is tested first: an element without one leaves the
    // font untouched.
    bool read(TiXmlElement* element, std::string* font) {
        const char* value = element->Attribute("value");
        if (!value) {
            ENGINE_LOGW(kTag,
                        "rich text label: text element without value on line %d: the segments end there",
                        element->Row());
            return false;
        }
        this->value = cleanText(value, kMaxSegmentBytes, "segment");
        if (const char* name = element->Attribute("font")) *font = name;
        LayoutValues::intAttribute(element, "size", &size);
        if (LayoutValues::has(element, "color")) LayoutValues::colourAttribute(element, "color", &color);
        if (const char* pr = element->Attribute("pr")) property = pr;
        return true;
    }
};

// A font size as laid out.
int layoutSize(int size) {
    // Zero and negative sizes become 1, and 5000 becomes 1000, so line heights computed from the
    // result are positive and bounded.
    return std::min(std::max(size, 1), XLabelEx::kMaxFontSize);
}

// Calls `use` with each <text> segment under `root` in order and the font in force for it; stops
// at the first segment that cannot be read.
void forEachSegment(TiXmlElement* root,
                    const std::function<void(const XLabelExSegment&, const std::string& font)>& use) {
    std::string font = kDefaultFont;
    // Only direct children of the root are visited. Elements with another tag are skipped without
    // ending the list, unlike a text element without a value.
    for (TiXmlElement* element = root->FirstChildElement(); element;
         element = element->NextSiblingElement()) {
        if (std::string(element->Value()) != "text") continue;
        XLabelExSegment segment;
        if (!segment.read(element, &font)) break;
        use(segment, font);
    }
}

}  // namespace

XLabelEx::XLabelEx() {
    m_pTTFLabel = engine::LabelTTF::create("", kDefaultFont, 30);
    if (m_pTTFLabel) addChild(m_pTTFLabel, 1);
}

XLabelEx::~XLabelEx() {
    // The vector holds plain pointers to children, so it is emptied before the children go.
    m_vecLabels.clear();
    m_pTTFLabel = nullptr;
    removeAllChildrenWithCleanup(false);
}

XLabelEx* XLabelEx::create() {
    auto* label = new XLabelEx();
    label->autorelease();
    return label;
}

// Leaves m_vecProps alone. Callers clear it themselves, because getProperty pairs the two vectors
// by index.
void XLabelEx::__RemoveLabels() {
    for (engine::LabelTTF* label : m_vecLabels) removeChild(label, true);
    m_vecLabels.clear();
}

// Callers use it in pairs: up by the old block height, then down by the new one, which keeps the
// top edge fixed. With the top at 100 and an old height of 20 the window is at 80; a new height of
// 66 takes it to 100, then to 34.
void XLabelEx::__MoveBy(float dy) {
    setPosition(getPositionX(), getPositionY() + dy);
}

// The style is read from the measuring label at the time of the call, so a caller must set the
// size there before splitting. The fraction is dropped: 100.9 counts as 100 and fits a width of
// 100.
int XLabelEx::__MeasureWidth(const std::string& text) const {
    if (!m_pTTFLabel || text.empty()) return 0;
    engine::TextStyle style;
    style.fontName = m_pTTFLabel->getFontName();
    style.fontSize = m_pTTFLabel->getFontSize();
    return LayoutValues::truncate(engine::TextRenderer::measure(text, style).blockSize.width);
}

// The label is recorded only after it has become a child, which keeps it alive. On failure neither
// the children nor m_vecLabels change, so a caller that stores data per label must skip that entry
// too.
engine::LabelTTF* XLabelEx::__NewLabel(const std::string& text, const std::string& font, float size,
                                       const engine::Color3B& color, float x, float y) {
    engine::LabelTTF* label = engine::LabelTTF::create(text, font, size);
    if (!label) return nullptr;
    label->setAnchorPoint(engine::Point(0, 0));
    label->setPosition(x, y);
    label->setColor(color);
    addChild(label);
    m_vecLabels.push_back(label);
    return label;
}

// Cuts lines by an estimate and measures only to learn whether the whole remainder fits as the
// last line. With size 20 and 50 points, "abcdefgh" is estimated at 80; if it also measures wider
// than 50, the lines are "abcde" and "fgh". The result has at least one line, an empty one for
// empty text.
void XLabelEx::__Split(const std::string& text, int firstAvail) {
    m_vecLines.clear();
    const int fs = m_pTTFLabel ? layoutSize(LayoutValues::truncate(m_pTTFLabel->getFontSize())) : 0;
    const int half = fs / 2;
    int avail = firstAvail;
    size_t begin = 0;
    // Iterative, so that a long text cannot exhaust the stack one line at a time; offsets into
    // `text`, so that no line copies the rest of it.
    while (true) {
        if (m_nMaxWidth <= 0) {
            m_vecLines.push_back(text.substr(begin));
            return;
        }
        // The estimate of what would fit, walked once; it also bounds how much text must be
        // measured: a prefix four times that long already shows whether the rest overflows.
        size_t at = begin;
        int estimate = 0;
        size_t cut = std::string::npos;
        size_t probe = std::string::npos;
        int probeEstimate = 0;
        while (at < text.size()) {
            // A character starting with a byte of 0x80 or more counts as a full font size, an
            // ASCII one as half: at size 20, 20 and 10 points.
            const int add = static_cast<unsigned char>(text[at]) >= 0x80 ? fs : half;
            // The first overflow fixes the cut and freezes `estimate`; `probeEstimate` goes on
            // growing to find the end of the probe.
            if (cut == std::string::npos && estimate + add > avail) cut = at;
            if (cut == std::string::npos) estimate += add;
            probeEstimate += add;
            at += engine::utf8CharLength(text, at);
            // With 50 points available and size 20 the walk stops once the estimate passes 280.
            // Adding `fs` keeps the bound above zero when no room is left on the line.
            if (cut != std::string::npos && probeEstimate > 4 * (avail + fs)) {
                probe = at;
                break;
            }
        }
        if (cut == std::string::npos) {
            m_vecLines.push_back(text.substr(begin));
            return;
        }
        // The short probe is measured first; if it is already too wide, the long remainder is
        // never measured. Without a probe the walk reached the end of the text, and the remainder
        // is measured directly.
        const bool fits =
            (probe == std::string::npos || __MeasureWidth(text.substr(begin, probe - begin)) <= avail) &&
            __MeasureWidth(text.substr(begin)) <= avail;
        if (fits) {
            m_vecLines.push_back(text.substr(begin));
            return;
        }
        // A character wider than a whole line goes alone, so that every line makes progress.
        if (cut == begin && avail >= m_nMaxWidth) cut = begin + engine::utf8CharLength(text, begin);
        // This can be an empty line: with 5 points left of 100 and size 20, not even one ASCII
        // character fits, so the first line stays empty and the text starts on the next at full
        // width.
        m_vecLines.push_back(text.substr(begin, cut - begin));
        begin = cut;
        // Stops after a last character that was placed alone; another round would add an empty
        // line.
        if (begin >= text.size()) return;
        avail = m_nMaxWidth;
    }
}

void XLabelEx::setStringToVectotr(const std::string& text) {
    __Split(text, m_nMaxWidth);
}

void XLabelEx::setStringToVectotr2(const std::string& text) {
    __Split(text, m_nMaxWidth - m_nCurX);
}

void XLabelEx::setString(const std::string& input) {
    const std::string text = cleanText(input, kMaxTextBytes, "text");
    m_strText = text;
    __RemoveLabels();
    m_vecLines.clear();
    m_vecProps.clear();  // plain text has no properties
    if (!m_pTTFLabel) return;
    m_pTTFLabel->setAnchorPoint(engine::Point(0, 0));
    m_pTTFLabel->setPosition(0, 0);
    if (m_nMaxWidth > 0 && __MeasureWidth(text) > m_nMaxWidth) {
        // The measuring label stays as the holder of font, size and colour, but shows nothing
        // while separate line labels draw the text.
        m_pTTFLabel->setString("");
        // Must run before m_sizeText is overwritten, as it holds the height of the previous move.
        __MoveBy(m_sizeText.height);
        setStringToVectotr(text);
        const int n = static_cast<int>(m_vecLines.size());
        const int fs = layoutSize(LayoutValues::truncate(m_pTTFLabel->getFontSize()));
        // Row space goes between lines only: three lines of 20 with a space of 3 give 66.
        const int height = fs * n + m_nRowSpace * (n - 1);
        m_sizeText = engine::Size(static_cast<float>(m_nMaxWidth), static_cast<float>(height));
        setContentSize(m_sizeText);
        __MoveBy(-static_cast<float>(height));
        const std::string font = m_pTTFLabel->getFontName();
        const float size = m_pTTFLabel->getFontSize();
        const engine::Color3B color = m_pTTFLabel->getColor();
        for (int k = 1; k <= n; ++k) {
            // Positions are lower edges counted from the bottom of the block: in the 66-point
            // example the lines sit at 46, 23 and 0.
            const float y = static_cast<float>(height - fs * k - m_nRowSpace * (k - 1));
            __NewLabel(m_vecLines[static_cast<size_t>(k - 1)], font, size, color, 0, y);
        }
        return;
    }
    m_pTTFLabel->setString(text);
    if (m_sizeText.height > 0) __MoveBy(m_sizeText.height);
    // Read after the text is set, since the size of an unwrapped block is that of the label
    // itself.
    m_sizeText = m_pTTFLabel->getContentSize();
    setContentSize(m_sizeText);
    __MoveBy(-m_sizeText.height);
}

// On success the document stays loaded, because the caller walks its elements; the caller must
// unload it afterwards.
bool XLabelEx::__ParseMarkup(const std::string& input, const char* caller) {
    m_parser.UnLoad();
    const std::string markup = cleanText(input, kMaxMarkupBytes, "markup");
    if (!m_parser.Parse(markup.c_str(), TIXML_ENCODING_UTF8)) return false;  // logged by the parser
    TiXmlElement* root = m_parser.GetRootNode();
    if (!root || !root->FirstChildElement()) {
        ENGINE_LOGW(kTag, "rich text label: %s: markup without %s: nothing shown", caller,
                    root ? "child elements" : "a root");
        m_parser.UnLoad();
        return false;
    }
    return true;
}

void XLabelEx::parserString(const std::string& markup) {
    __RemoveLabels();
    m_vecProps.clear();
    m_vecLines.clear();
    if (m_pTTFLabel) m_pTTFLabel->setString("");
    // Only the content size is reset. m_sizeText keeps the previous height, so the first segment
    // can still undo the old move, and so can a later text if this markup fails to parse.
    setContentSize(engine::Size(0, 0));
    m_nCurX = 0;
    if (!m_pTTFLabel || !__ParseMarkup(markup, "parserString")) return;
    int lineHeight = 0;  // L
    int carried = 0;     // F: height of the line the next segment continues
    forEachSegment(m_parser.GetRootNode(), [&](const XLabelExSegment& segment, const std::string& font) {
        int s = layoutSize(segment.size);
        if (m_nFixedFontSize > 0) {
            s = layoutSize(m_nFixedFontSize);
            lineHeight = s;
        } else {
            // Without a fixed size the line height only grows: segments of 18, 30 and 20 are laid
            // out with 18, 30 and 30.
            lineHeight = std::max(lineHeight, s);
        }
        m_vecLines.clear();
        m_pTTFLabel->setAnchorPoint(engine::Point(0, 0));
        // Set before the split, which estimates and measures at this size. The measuring label
        // keeps the last segment's size afterwards.
        m_pTTFLabel->setFontSize(static_cast<float>(s));
        if (m_nMaxWidth <= 0) return;

        __MoveBy(m_sizeText.height);
        setStringToVectotr2(segment.value);
        const int n = static_cast<int>(m_vecLines.size());
        const int previous = LayoutValues::truncate(getContentSize().height);
        // The first new line shares the line already counted, so that height is subtracted. After
        // one line of 18, three lines of 30 with a row space of 2 add 90 + 4 - 18 = 76, for a
        // total of 94.
        const int added = lineHeight * n + m_nRowSpace * (n - 1) - carried;
        m_sizeText = engine::Size(static_cast<float>(m_nMaxWidth), static_cast<float>(previous + added));
        setContentSize(m_sizeText);
        __MoveBy(-static_cast<float>(previous + added));
        // The window's origin is its bottom edge, which has just moved down, so earlier labels are
        // raised by the same amount to stay in place. This must precede the creation of the new
        // labels, whose positions already count from the new bottom.
        for (engine::LabelTTF* label : m_vecLabels)
            label->setPosition(label->getPositionX(), label->getPositionY() + static_cast<float>(added));
        engine::LabelTTF* last = nullptr;
        int lastX = 0;
        for (int k = 0; k < n; ++k) {
            const int x = k == 0 ? m_nCurX : 0;
            const int y = (n - 1 - k) * (lineHeight + m_nRowSpace);
            engine::LabelTTF* label =
                __NewLabel(m_vecLines[static_cast<size_t>(k)], font, static_cast<float>(s), segment.color,
                           static_cast<float>(x), static_cast<float>(y));
            // Skipping the property as well keeps m_vecProps in step with m_vecLabels.
            if (!label) continue;
            m_vecProps.push_back(segment.property);
            last = label;
            lastX = x;
        }
        // The next segment continues where the last created label ends, or at the left edge when
        // none was created.
        m_nCurX = last ? lastX + LayoutValues::truncate(last->getContentSize().width) : 0;
        carried = lineHeight;
        // With less than half a character of room the line counts as full: at width 200 and size
        // 18, from 191 on. The next segment then starts at the left and adds its whole height,
        // with nothing carried.
        if (m_nCurX >= m_nMaxWidth - s / 2) {
            m_nCurX = 0;
            carried = 0;
        }
    });
    m_parser.UnLoad();
}

// The content size doubles as the pen: its width is where the next label starts, its height the
// tallest label so far. Neither m_sizeText nor the window's position changes here.
void XLabelEx::parserString2(const std::string& markup) {
    __RemoveLabels();
    m_vecProps.clear();
    setContentSize(engine::Size(0, 0));
    if (!__ParseMarkup(markup, "parserString2")) return;
    forEachSegment(m_parser.GetRootNode(), [&](const XLabelExSegment& segment, const std::string& font) {
        const int s = layoutSize(m_nFixedFontSize > 0 ? m_nFixedFontSize : segment.size);
        const int x = LayoutValues::truncate(getContentSize().width);
        engine::LabelTTF* label =
            __NewLabel(segment.value, font, static_cast<float>(s), segment.color, static_cast<float>(x), 0);
        if (!label) return;
        const int height = std::max(LayoutValues::truncate(getContentSize().height),
                                    LayoutValues::truncate(label->getContentSize().height));
        // The start is truncated, the new width is not: after a label of 50.7, one of 30.5 starts
        // at 50 and makes the width 80.5.
        setContentSize(
            engine::Size(static_cast<float>(x) + label->getContentSize().width, static_cast<float>(height)));
    });
    if (m_pTTFLabel) m_pTTFLabel->setString("");
    m_parser.UnLoad();
}

std::string XLabelEx::getProperty(int x, int y) {
    const engine::Point local =
        convertToNodeSpace(engine::Point(static_cast<float>(x), static_cast<float>(y)));
    // After setString or parserString2 there are labels but no properties, so the count is 0 and
    // the result is "".
    const size_t count = std::min(m_vecLabels.size(), m_vecProps.size());
    for (size_t i = 0; i < count; ++i) {
        engine::LabelTTF* label = m_vecLabels[i];
        const engine::Size& size = label->getContentSize();
        // Labels are anchored at their lower-left corner, so position and size give the rectangle
        // directly. Where rectangles overlap, the earlier segment wins.
        if (engine::Rect(label->getPositionX(), label->getPositionY(), size.width, size.height)
                .containsPoint(local))
            return m_vecProps[i];
    }
    return "";
}

void XLabelEx::setFontName(const char* name) {
    if (name && m_pTTFLabel) m_pTTFLabel->setFontName(name);
}

const char* XLabelEx::getFontName() {
    return m_pTTFLabel ? m_pTTFLabel->getFontName().c_str() : "";
}

// The size is passed on as given; the clamp to 1-1000 is applied when setString wraps. Lines
// already wrapped keep their size until the next setString.
void XLabelEx::setFontSize(int size) {
    if (m_pTTFLabel) m_pTTFLabel->setFontSize(static_cast<float>(size));
}

int XLabelEx::getFontSize() {
    return m_pTTFLabel ? LayoutValues::truncate(m_pTTFLabel->getFontSize()) : -1;
}

// Wrapped lines are separate labels that took the colour when they were made, so a new colour
// reaches them with the next setString.
void XLabelEx::setFontColor(const engine::Color3B& color) {
    if (m_pTTFLabel) m_pTTFLabel->setColor(color);
}

engine::Color3B XLabelEx::getFontColor() {
    return m_pTTFLabel ? m_pTTFLabel->getColor() : engine::Color3B{0, 0, 0};
}
