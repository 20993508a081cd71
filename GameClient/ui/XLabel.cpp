// XLabel: TTF or bitmap-font caption, shrink-to-fit and anchor choices.
#include "GameClient/ui/XLabel.h"

#include <cmath>

#include "GameClient/ui/CaptionLabel.h"
#include "engine/base/Log.h"
#include "engine/resources/Texture2D.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/LabelTTF.h"

namespace {
// Shows one text through either a TTF caption made in the constructor or a bitmap-font label that
// setString makes when a font file is set. Once the bitmap label exists the TTF caption is
// removed, and its pointer becomes null. Neither label is retained here: both pointers are plain
// references to children, so the two removal overrides must clear them. SetWindowText works on the
// TTF caption and can be deferred, while setString writes at once and also fits the size.
const char* const kTag = "ui";
}  // namespace

XLabel::XLabel() {
    m_pTTFLabel = engine::LabelTTF::create("", kDefaultFont, kDefaultFontSize);
    if (m_pTTFLabel) addChild(m_pTTFLabel, 1);
}

XLabel::~XLabel() {
    // Goes through this class's override, so both label pointers are cleared while the members
    // still exist.
    XLabel::removeAllChildrenWithCleanup(false);
}

XLabel* XLabel::create() {
    auto* label = new XLabel();
    label->autorelease();
    return label;
}

XLabel::XLabel(const char* text, const char* font, int size) : m_nFontSize(size) {
    m_pTTFLabel =
        engine::LabelTTF::create(text ? text : "", font ? font : kDefaultFont, static_cast<float>(size));
    if (m_pTTFLabel) addChild(m_pTTFLabel, 1);
    // Calls the base version because the caption was already created with this text; only the
    // window's own copy is still to be set.
    if (text && m_pTTFLabel) XWindow::SetWindowText(text);
}

XLabel* XLabel::create(const char* text, const char* font, int size) {
    auto* label = new XLabel(text, font, size);
    label->autorelease();
    return label;
}

int XLabel::GetWindowType() {
    return WT_LABEL;
}

void XLabel::SetWindowText(const char* text) {
    if (!m_pTTFLabel || !text) return;
    XWindow::SetWindowText(text);
    // The window text changes at once, but the caption waits. Only the newest text is kept: "a"
    // then "b" while deferred leads to a single update with "b".
    if (m_bCaptionDeferred) {
        m_strDeferredCaption = text;
        m_bCaptionPending = true;
        return;
    }
    m_pTTFLabel->setString(text);
}

void XLabel::deferCaption(bool on) {
    m_bCaptionDeferred = on;
    // Turning deferral on again keeps a waiting text, and turning it off with nothing waiting
    // leaves the caption alone.
    if (on || !m_bCaptionPending) return;
    m_bCaptionPending = false;
    if (m_pTTFLabel && !m_pBMFontLabel) m_pTTFLabel->setString(m_strDeferredCaption);
    m_strDeferredCaption.clear();
}

const char* XLabel::GetWindowText() {
    // While a caption is deferred this returns the text still on screen, not the waiting one.
    // After the switch to a bitmap font the base class answers.
    return m_pTTFLabel ? m_pTTFLabel->getString().c_str() : XWindow::GetWindowText();
}

void XLabel::SetWindowPos(const engine::Rect& rect) {
    XWindow::SetWindowPos(rect);
    const engine::Size& size = getContentSize();
    // Only the TTF caption is centred; a bitmap label keeps its position.
    if (m_pTTFLabel) m_pTTFLabel->setPosition(size.width * 0.5f, size.height * 0.5f);
}

void XLabel::setString(const std::string& text, float scale) {
    if (!m_strFontFile.empty()) {
        // NaN, infinity, zero and negative scales would give an unusable size, so they fall back
        // to 1.
        if (!std::isfinite(scale) || scale <= 0) {
            engine::logPrint(engine::LogPriority::Warn, kTag, "label %d: scale %g refused, 1 used", getTag(),
                             static_cast<double>(scale));
            scale = 1.0f;
        }
        if (!m_pBMFontLabel) {
            engine::LabelBMFont* label = engine::LabelBMFont::create(text, m_strFontFile);
            if (!label) return;  // the font loader logged; the TTF caption stays
            m_pBMFontLabel = label;
            // A copy, since the content size is overwritten below: 200x40 at scale 0.5 is stored
            // as 100x20.
            const engine::Size unscaled = label->getContentSize();
            label->setScale(scale);
            label->setContentSize(engine::Size(unscaled.width * scale, unscaled.height * scale));
            label->setAnchorPoint(engine::Point(0, 0));
            addChild(label);
            // Uses the override, which also clears m_pTTFLabel; from then on SetWindowText returns
            // without storing anything.
            if (m_pTTFLabel) removeChild(m_pTTFLabel, true);
        } else {
            m_pBMFontLabel->setString(text);
            const engine::Size unscaled = m_pBMFontLabel->getContentSize();
            m_pBMFontLabel->setContentSize(engine::Size(unscaled.width * scale, unscaled.height * scale));
        }
        return;
    }
    if (!m_pTTFLabel) return;
    m_bCaptionPending = false;  // this text replaces a kept caption
    m_pTTFLabel->setString(text);
    // The window takes the size of its text, replacing the one it had before.
    setContentSize(m_pTTFLabel->getContentSize());
    const float width = m_pTTFLabel->getContentSize().width;
    // A limit below 1 turns shrinking off, and text narrower than the limit is never enlarged.
    if (m_nMaxToScale >= 1 && width > static_cast<float>(m_nMaxToScale)) {
        const float truncated = std::trunc(m_pTTFLabel->getFontSize());
        // The font shrinks by the ratio of limit to width: size 24.6 is cut to 24, and with width
        // 300 and limit 200 it becomes 16. m_nFontSize is not changed by this. The size is then
        // taken again because the text has become smaller.
        m_pTTFLabel->setFontSize(truncated * (static_cast<float>(m_nMaxToScale) / width));
        setContentSize(m_pTTFLabel->getContentSize());
    }
}

void XLabel::SetFontName(const char* name) {
    caption::setFontName(m_pTTFLabel, name);
}
const char* XLabel::GetFontName() {
    return caption::getFontName(m_pTTFLabel);
}
void XLabel::SetFontSize(int size) {
    // Remembered even when there is no TTF caption to apply it to.
    m_nFontSize = size;
    caption::setFontSize(m_pTTFLabel, size);
}
int XLabel::GetFontSize() {
    return caption::getFontSize(m_pTTFLabel);
}
void XLabel::SetFontColor(const engine::Color3B& color) {
    caption::setFontColor(m_pTTFLabel, color);
}
engine::Color3B XLabel::GetFontColor() {
    return caption::getFontColor(m_pTTFLabel);
}
void XLabel::SetDimensions(const engine::Size& size) {
    caption::setDimensions(m_pTTFLabel, size);
}
engine::Size XLabel::GetDimensions() {
    return caption::getDimensions(m_pTTFLabel);
}
void XLabel::SetHorizontal(int alignment) {
    caption::setHorizontal(m_pTTFLabel, alignment, kTag, getTag());
}
int XLabel::GetHorizontal() {
    return caption::getHorizontal(m_pTTFLabel);
}
void XLabel::SetVertical(int alignment) {
    caption::setVertical(m_pTTFLabel, alignment, kTag, getTag());
}
int XLabel::GetVertical() {
    return caption::getVertical(m_pTTFLabel);
}
engine::Size XLabel::GetContentSize() {
    return caption::getContentSize(m_pTTFLabel);
}

engine::Texture2D* XLabel::getTexture() {
    return m_pTTFLabel ? m_pTTFLabel->getTexture() : nullptr;
}

void XLabel::setTexture(engine::Texture2D* texture) {
    if (!m_pTTFLabel || !texture) return;
    m_pTTFLabel->setTexture(texture);
    const engine::Size size = texture->getContentSize();
    // The rectangle is reset to the whole new texture, because the old one was measured for the
    // previous text: a 128x32 texture gives (0, 0, 128, 32).
    m_pTTFLabel->setTextureRect(engine::Rect(0, 0, size.width, size.height));
}

// State 1 anchors at x 0 and state 0 at x 1, both at y 0; every other value, negative ones
// included, means the centre.
engine::Point XLabel::getAnchorPointOfState(int state) {
    if (state == 1) return engine::Point(0, 0);
    if (state == 0) return engine::Point(1.0f, 0);
    return engine::Point(0.5f, 0.5f);
}

void XLabel::setTTFanchor(int state) {
    const engine::Point anchor = getAnchorPointOfState(state);
    // Only the anchor changes, not the position, so the text shifts around the point where it was
    // placed.
    if (m_pTTFLabel) m_pTTFLabel->setAnchorPoint(anchor);
    if (m_pBMFontLabel && !m_strFontFile.empty()) m_pBMFontLabel->setAnchorPoint(anchor);
}

void XLabel::removeChild(engine::Node* child, bool cleanup) {
    if (!child) return;
    // Cleared before the base call, which may destroy the child, as this class holds no reference
    // of its own.
    if (child == m_pTTFLabel) m_pTTFLabel = nullptr;
    if (child == m_pBMFontLabel) m_pBMFontLabel = nullptr;
    XWindow::removeChild(child, cleanup);
}

void XLabel::removeAllChildrenWithCleanup(bool cleanup) {
    // The TTF caption is made only in the constructors, so after this the label stays without one.
    // A bitmap label is made anew by the next setString if a font file is set.
    m_pTTFLabel = nullptr;
    m_pBMFontLabel = nullptr;
    XWindow::removeAllChildrenWithCleanup(cleanup);
}
