// XColorLabel: segment markup parsing, one label per character, line flow.
#include "GameClient/ui/XColorLabel.h"

#include <cerrno>
#include <cstdlib>

#include "GameClient/ui/LayoutValues.h"
#include "GameClient/ui/XLabel.h"
#include "engine/base/Log.h"
#include "engine/text/Utf8.h"

namespace {
const char* const kTag = "ui";

// Length of the segment delimiter at `i` (" ", "（" or "）"), 0 when there is none.
size_t delimiterAt(const std::string& s, size_t i) {
    if (s[i] == ' ') return 1;
    // The full-width brackets are three bytes each in UTF-8, EF BC 88 and EF BC 89, so the size
    // check must come first to keep the reads inside the string. No continuation byte can equal a
    // space or EF, so the caller may step byte by byte without matching inside a character.
    if (i + 2 < s.size() && static_cast<unsigned char>(s[i]) == 0xEF &&
        static_cast<unsigned char>(s[i + 1]) == 0xBC &&
        (static_cast<unsigned char>(s[i + 2]) == 0x88 || static_cast<unsigned char>(s[i + 2]) == 0x89))
        return 3;
    return 0;
}

// Reads a decimal integer at `p` (leading blanks and a sign allowed) into `*out`, clamped to the
// int range; false (nothing stored) when no digits follow.
bool readInt(const char*& p, int* out) {
    char* end = nullptr;
    // strtol sets errno on overflow but never clears it, so a stale ERANGE would otherwise be
    // taken for one.
    errno = 0;
    const long value = std::strtol(p, &end, 10);
    if (end == p) return false;
    p = end;
    // Values are held to plus or minus 1000000: 5000000 is stored as 1000000. The number still
    // counts as read, and `p` already stands behind it.
    if (errno == ERANGE || value > 1000000 || value < -1000000)
        *out = value < 0 ? -1000000 : 1000000;
    else
        *out = static_cast<int>(value);
    return true;
}

// The "size,r,g,b,font" field; fields that do not parse keep 0 (and an empty font name).
XColorLabel::Style parseStyle(const std::string& field, const char* tag) {
    XColorLabel::Style style;
    style.fontSize = 0;
    int values[4] = {0, 0, 0, 0};
    const char* p = field.c_str();
    bool ok = true;
    for (int i = 0; i < 4 && ok; ++i) {
        ok = readInt(p, &values[i]);
        // The first three numbers need a comma behind them, which is stepped over here. "24,255"
        // therefore stops after the second number and gives size 24 and colour (255, 0, 0).
        if (ok && i < 3) ok = (*p == ',') && (++p, true);
    }
    if (ok && *p == ',') {
        ++p;
        while (*p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f') ++p;
        // The name runs to the next control blank or the end. A space cannot occur here, since
        // parseMarkup has already split on it.
        const char* start = p;
        while (*p && *p != '\t' && *p != '\n' && *p != '\r' && *p != '\v' && *p != '\f') ++p;
        std::string name(start, p);
        if (name.size() > XColorLabel::kMaxFontNameBytes) {
            engine::logPrint(engine::LogPriority::Warn, tag,
                             "colour label: font name of %zu bytes over the limit of %zu: default font used",
                             name.size(), XColorLabel::kMaxFontNameBytes);
        } else {
            style.fontName = name;
        }
    }
    if (values[0] < 0 || values[0] > XColorLabel::kMaxFontSize) {
        engine::logPrint(engine::LogPriority::Warn, tag, "colour label: font size %d outside 0..%d: cut",
                         values[0], XColorLabel::kMaxFontSize);
        values[0] = values[0] < 0 ? 0 : XColorLabel::kMaxFontSize;
    }
    style.fontSize = values[0];
    // Colour parts are held to a byte before the narrowing cast: 300 gives 255 and -5 gives 0,
    // where the bare cast would wrap.
    auto byte = [](int v) { return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); };
    style.color = engine::Color3B(byte(values[1]), byte(values[2]), byte(values[3]));
    return style;
}

// `text` cut to at most `limit` bytes at a character boundary.
std::string cutText(const std::string& text, size_t limit, const char* tag) {
    if (text.size() <= limit) return text;
    // The cut can fall below the limit: 600 two-byte characters (1200 bytes) with limit 1023 keep
    // 1022 bytes, 511 whole characters.
    const size_t end = engine::utf8BoundaryAtOrBelow(text.data(), text.size(), limit);
    engine::logPrint(engine::LogPriority::Warn, tag, "colour label: segment text of %zu bytes cut to %zu",
                     text.size(), end);
    return text.substr(0, end);
}
}  // namespace

XColorLabel::~XColorLabel() {
    // Balances the retain in addLabel.
    for (XLabel* label : m_labels) label->release();
    m_labels.clear();
}

XColorLabel* XColorLabel::create() {
    auto* label = new XColorLabel();
    label->autorelease();
    return label;
}

void XColorLabel::SetWindowText(const char* text) {
    // Labels already shown stay as they are until analyzing() runs; null keeps the earlier markup.
    if (text) m_strText = text;
}

// Collects bytes up to a delimiter, then splits that stretch at "|". "Hi 20,255,0,0,|Red" gives
// "Hi" in the default style and "Red" at size 20 in red with the default font.
std::vector<XColorLabel::Segment> XColorLabel::parseMarkup(const std::string& markup, const char* tag) {
    std::vector<Segment> segments;
    if (markup.empty()) {
        engine::logPrint(engine::LogPriority::Warn, tag, "colour label: empty markup");
        return segments;
    }
    size_t start = 0;
    for (size_t i = 0; i <= markup.size();) {
        // The end of the markup counts as a one-byte delimiter, so the last segment is closed by
        // the same code and the loop then ends.
        const size_t delimiter = i < markup.size() ? delimiterAt(markup, i) : 1;
        if (!delimiter) {
            ++i;
            continue;
        }
        // Adjacent delimiters enclose nothing and give no segment.
        if (i > start) {
            // Fields separated by "|", empty ones dropped.
            std::vector<std::string> fields;
            size_t from = start;
            for (size_t j = start; j <= i; ++j) {
                if (j == i || markup[j] == '|') {
                    if (j > from) fields.emplace_back(markup, from, j - from);
                    from = j + 1;
                }
            }
            if (!fields.empty()) {
                Segment segment;
                // Since empty fields are dropped, "|Red" has one field and is a bare text. Fields
                // after the second are ignored.
                if (fields.size() == 1) {
                    segment.text = fields[0];
                } else {
                    segment.style = parseStyle(fields[0], tag);
                    segment.text = fields[1];
                }
                segment.text = cutText(segment.text, kMaxSegmentBytes, tag);
                segments.push_back(std::move(segment));
            }
        }
        i += delimiter;
        start = i;
    }
    return segments;
}

void XColorLabel::clearLabels() {
    for (XLabel* label : m_labels) {
        // A label may be listed but not yet a child, because only layout() adds it. The array's
        // reference keeps it alive through the removal, so the release comes last.
        if (label->getParent() == this) removeChild(label, true);
        label->release();
    }
    m_labels.clear();
}

void XColorLabel::analyzing() {
    clearLabels();
    // Appends to one shared list, so the segments flow on from each other; the delimiters
    // themselves get no label.
    for (const Segment& segment : parseMarkup(m_strText, kTag)) __Incise(segment.style, segment.text);
    layout();
}

void XColorLabel::addLabel(XLabel* label) {
    if (!label) return;
    // The array holds its own reference, apart from the one a parent takes.
    label->retain();
    m_labels.push_back(label);
}

void XColorLabel::LabelIncise(XLabel* style, const char* text) {
    if (!style || !text) return;
    Style s;
    s.fontSize = style->GetFontSize();
    s.fontName = style->GetFontName();
    s.color = style->GetFontColor();
    // `text` is not parsed as markup, so spaces and brackets become labels too. The new labels
    // appear only after the next layout().
    __Incise(s, cutText(text, kMaxSegmentBytes, kTag));
}

void XColorLabel::__Incise(const Style& style, const std::string& text) {
    // Limits the log to one line per call, however many bytes are bad.
    bool reported = false;
    for (size_t i = 0; i < text.size();) {
        // Counts the labels of all segments together, not just this text's.
        if (m_labels.size() >= kMaxCharacters) {
            engine::logPrint(engine::LogPriority::Warn, kTag, "colour label %d: more than %zu characters cut",
                             getTag(), kMaxCharacters);
            return;
        }
        size_t length = engine::utf8SequenceLength(static_cast<unsigned char>(text[i]));
        // A lead byte whose followers are no continuation bytes starts no character: the bytes
        // after it stay characters of their own.
        for (size_t k = 1; k < length && i + k < text.size(); ++k)
            if (!engine::isUtf8Continuation(static_cast<unsigned char>(text[i + k]))) length = 0;
        // Length 0 skips a single byte: E4 41 42 drops E4 and still shows "A" and "B". A sequence
        // cut off by the end of the text, such as a final E4 B8, ends the loop instead.
        if (length == 0 || i + length > text.size()) {
            if (!reported) {
                engine::logPrint(engine::LogPriority::Warn, kTag,
                                 length ? "colour label %d: character at byte %zu runs past the text: dropped"
                                        : "colour label %d: byte %zu starts no character: skipped",
                                 getTag(), i);
                reported = true;
            }
            if (length) return;
            ++i;
            continue;
        }
        XLabel* label = XLabel::create(text.substr(i, length).c_str(),
                                       style.fontName.empty() ? XLabel::kDefaultFont : style.fontName.c_str(),
                                       style.fontSize);
        label->SetFontColor(style.color);
        addLabel(label);
        i += length;
    }
}

// Can be called again after labels are added or the size changes: it places every label anew and
// adds only those that are not children yet.
void XColorLabel::layout() {
    const engine::Size& size = getContentSize();
    int x = 0;
    int y = LayoutValues::truncate(size.height);
    for (XLabel* label : m_labels) {
        const engine::Size glyph = label->GetContentSize();
        // Only the start of a character is tested, so one may reach past the right edge. With
        // width 100 and glyphs 30 wide, four start at 0, 30, 60 and 90, and the fifth wraps.
        if (static_cast<float>(x) >= size.width) {
            // The drop uses the height of the character that opens the new line: from 50, a 20
            // high glyph gives 50 - (20 + 5) = 25.
            y = LayoutValues::truncate(static_cast<float>(y) - (glyph.height + kLineGap));
            x = 0;
        }
        label->setPosition(static_cast<float>(x), static_cast<float>(y));
        x = LayoutValues::truncate(static_cast<float>(x) +
                                   static_cast<float>(LayoutValues::truncate(glyph.width)));
        if (label->getParent() != this) {
            // Detached from another parent without cleanup, since it is reused at once; the
            // array's reference keeps it alive in between.
            if (label->getParent()) label->removeFromParentAndCleanup(false);
            addChild(label);
        }
    }
}
