// AnimateSaxDelegator: the plist animation file's reading rules (see the header).
#include "GameClient/anim/AnimateSaxDelegator.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <locale>
#include <sstream>

namespace {

// Turns a stream of start, text and end events into frame list paths and animation records.
// startElement looks the name up in a fixed table and remembers its code, textHandler files text
// under that code, and endElement forgets it, so text after a child's end tag belongs to nothing
// even while its parent is open. An animation start appends a blank record and later values go to
// the last record, so the order of events decides which animation a value joins.
struct NamedElement {
    const char* name;
    int code;
};

const NamedElement kElements[] = {
    {"plist", AnimateSaxDelegator::kPlist},
    {"animation", AnimateSaxDelegator::kAnimation},
    {"name", AnimateSaxDelegator::kName},
    {"delay", AnimateSaxDelegator::kDelay},
    {"flipX", AnimateSaxDelegator::kFlipX},
    {"flipY", AnimateSaxDelegator::kFlipY},
    {"spriteFrame", AnimateSaxDelegator::kSpriteFrame},
};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

void AnimateSaxDelegator::startElement(const char* name, const char**) {
    m_iCurElement = kNone;
    if (!name) return;
    for (const NamedElement& e : kElements) {
        if (std::strcmp(e.name, name) == 0) {
            m_iCurElement = e.code;
            break;
        }
    }
    if (m_iCurElement == kAnimation) m_animates.emplace_back();
}

void AnimateSaxDelegator::endElement(const char*) {
    m_iCurElement = kNone;
}

void AnimateSaxDelegator::textHandler(const char* text, int len) {
    if (!text || len < 0) return;
    const std::string value(text, static_cast<size_t>(len));
    if (m_iCurElement == kPlist) {
        m_plists.push_back(value);
        return;
    }
    // Values of an animation's elements before the first "animation" have no record to go to.
    if (m_animates.empty()) return;
    Animate& last = m_animates.back();
    switch (m_iCurElement) {
        case kName:
            last.name = value;
            break;
        case kDelay:
            last.delay = parseDelay(value);
            break;
        case kFlipX:
            // The match is exact: "True", "1" or "true" with blanks around it gives false.
            last.flipX = value == "true";
            break;
        case kFlipY:
            last.flipY = value == "true";
            break;
        case kSpriteFrame:
            last.spriteFrames.push_back(value);
            break;
        default:
            break;
    }
}

float AnimateSaxDelegator::parseDelay(const std::string& text) {
    // strchr also finds the terminating null, so the loop tests for a zero byte first; otherwise
    // an embedded one would count as a blank.
    size_t i = 0;
    while (i < text.size() && text[i] && std::strchr(" \t\n\v\f\r", text[i])) ++i;
    const size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t digits = 0;
    while (i < text.size() && isDigit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) ++i, ++digits;
    }
    if (digits == 0) return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        // The exponent counts if at least one digit follows: "1.5e-1x" is cut to "1.5e-1" and
        // gives 0.15, while "2e+" is cut to "2".
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < text.size() && isDigit(text[j])) {
            while (j < text.size() && isDigit(text[j])) ++j;
            i = j;
        }
    }
    std::istringstream in(text.substr(start, i - start));
    // A global locale may expect another decimal mark; the classic one reads "0.5" the same
    // everywhere.
    in.imbue(std::locale::classic());
    double value = 0;
    in >> value;
    // Numbers out of a float's range (or the stream's) give no sane delay.
    if (in.fail() || !std::isfinite(value) || std::fabs(value) > FLT_MAX) return 0;
    return static_cast<float>(value);
}
