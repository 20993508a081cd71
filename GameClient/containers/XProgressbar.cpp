// XProgressbar: the fill's texture rectangle follows the value; the text follows too.
#include "GameClient/containers/XProgressbar.h"

#include <cmath>
#include <cstdio>

#include "GameClient/ui/CaptionLabel.h"
#include "GameClient/ui/LayoutValues.h"
#include "GameClient/ui/XLabel.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Sprite.h"

namespace {
// Shows a value's share of a maximum by narrowing the fill's texture rectangle, and writes both
// numbers as a caption. SetCurValue drives the two: it cuts the fill from the background's
// rectangle, then calls SetWindowText, which makes the text label on first need. The font setters
// store their values in m_pending as well as passing them on, so styling may come before or after
// the first text. The label and fill pointers are raw pointers to children, and the removal
// overrides null them before a child goes.
const char* const kTag = "containers";
}  // namespace

XProgressbar::~XProgressbar() {
    m_pTTFLabel = nullptr;
    m_pBMFontLabel = nullptr;
    m_pFill = nullptr;
}

XProgressbar* XProgressbar::create() {
    auto* bar = new XProgressbar();
    bar->autorelease();
    return bar;
}

void XProgressbar::SetBitmapUp(engine::Sprite* sprite) {
    if (sprite == m_pFill) return;
    // Holds the sprite while it changes parents: leaving the old one could otherwise drop its last
    // reference before addChild takes a new one.
    engine::RefPtr<engine::Sprite> keep(sprite);
    // This is the override below, which also nulls m_pFill, so a null sprite leaves the bar
    // without a fill.
    if (m_pFill) removeChild(m_pFill, true);
    if (!sprite) return;
    if (sprite->getParent()) sprite->removeFromParentAndCleanup(false);
    addChild(sprite, 0);
    sprite->setAnchorPoint(engine::Point(0, 0));
    sprite->setPosition(0, 0);
    m_pFill = sprite;
}

void XProgressbar::SetCurValue(float value) {
    // Only the upper side is limited. With a maximum of 100, 130 is stored as 100, but -5 stays -5
    // and is written as "-5/100" over an empty fill.
    m_fCurValue = value > m_fMaxValue ? m_fMaxValue : value;
    engine::Sprite* background = GetBackGroundBitmap();
    if (background && m_pFill) {
        // A copy of the background's rectangle, not the fill's, so repeated calls do not narrow an
        // already narrowed fill. A background 200 wide at 30 of 120 gives share 0.25 and a fill 50
        // wide. The origin comes from the background too.
        engine::Rect rect = background->getTextureRect();
        // A maximum of 0 (or less) has no share to show; a negative or undefined share none either.
        float share = m_fMaxValue > 0 ? m_fCurValue / m_fMaxValue : 0;
        // Negated so that NaN, which fails each comparison, also ends up as 0.
        if (!(share > 0)) share = 0;
        if (share > 1) share = 1;
        rect.size.width *= share;
        m_pFill->setTextureRect(rect);
    }
    char text[20];
    std::snprintf(text, sizeof text, "%d/%d", LayoutValues::truncate(m_fCurValue),
                  LayoutValues::truncate(m_fMaxValue));
    SetWindowText(text);
}

void XProgressbar::HideText() {
    // SetWindowText reads this flag when it makes a label. The bitmap caption is not affected.
    m_bTextHidden = true;
    if (m_pTTFLabel) m_pTTFLabel->setVisible(false);
}

void XProgressbar::setString(const std::string& text, float scale) {
    if (!m_pBMFontLabel && !m_strFontFile.empty()) {
        // A zero, negative, infinite or NaN scale falls back to 1, so the caption still appears.
        if (!std::isfinite(scale) || scale <= 0) {
            engine::logPrint(engine::LogPriority::Warn, kTag, "progress bar %d: scale %g refused, 1 used",
                             getTag(), static_cast<double>(scale));
            scale = 1.0f;
        }
        engine::LabelBMFont* label = engine::LabelBMFont::create(text, m_strFontFile);
        if (!label) return;  // the font loader logged; the text label stays
        // Taken before scaling, so the content size is multiplied once from the plain size: 40 by
        // 10 at scale 2 becomes 80 by 20.
        const engine::Size unscaled = label->getContentSize();
        label->setScale(scale);
        label->setContentSize(engine::Size(unscaled.width * scale, unscaled.height * scale));
        label->setAnchorPoint(engine::Point(0, 0));
        addChild(label);
        m_pBMFontLabel = label;
        if (m_pTTFLabel) removeChild(m_pTTFLabel, true);
        return;
    }
    if (m_pTTFLabel) m_pTTFLabel->setString(text);
}

void XProgressbar::setTTFanchor() {
    if (m_pTTFLabel) m_pTTFLabel->setAnchorPoint(engine::Point(0, 0));
    if (m_pBMFontLabel && !m_strFontFile.empty()) m_pBMFontLabel->setAnchorPoint(engine::Point(0, 0));
}

void XProgressbar::SetFontName(const char* name) {
    if (!name) return;
    // Stored even when a label exists, so one made again after a removal gets the same style.
    m_pending.fontName = name;
    m_pending.hasName = true;
    caption::setFontName(m_pTTFLabel, name);
}
const char* XProgressbar::GetFontName() {
    return caption::getFontName(m_pTTFLabel);
}
void XProgressbar::SetFontSize(int size) {
    m_pending.fontSize = size;
    m_pending.hasSize = true;
    caption::setFontSize(m_pTTFLabel, size);
}
int XProgressbar::GetFontSize() {
    return caption::getFontSize(m_pTTFLabel);
}
void XProgressbar::SetFontColor(const engine::Color3B& color) {
    m_pending.color = color;
    m_pending.hasColor = true;
    caption::setFontColor(m_pTTFLabel, color);
}
engine::Color3B XProgressbar::GetFontColor() {
    return caption::getFontColor(m_pTTFLabel);
}
void XProgressbar::SetDimensions(const engine::Size& size) {
    m_pending.dimensions = size;
    m_pending.hasDimensions = true;
    caption::setDimensions(m_pTTFLabel, size);
}
engine::Size XProgressbar::GetDimensions() {
    return caption::getDimensions(m_pTTFLabel);
}
void XProgressbar::SetHorizontal(int alignment) {
    // Only 0 to 2 is remembered, which keeps -1 free to mean "not set". The helper still gets the
    // value as given.
    if (alignment >= 0 && alignment <= 2) m_pending.horizontal = alignment;
    caption::setHorizontal(m_pTTFLabel, alignment, kTag, getTag());
}
int XProgressbar::GetHorizontal() {
    return caption::getHorizontal(m_pTTFLabel);
}
void XProgressbar::SetVertical(int alignment) {
    if (alignment >= 0 && alignment <= 2) m_pending.vertical = alignment;
    caption::setVertical(m_pTTFLabel, alignment, kTag, getTag());
}
int XProgressbar::GetVertical() {
    return caption::getVertical(m_pTTFLabel);
}
engine::Size XProgressbar::GetContentSize() {
    // The size of the text label; the bar's own comes from getContentSize.
    return caption::getContentSize(m_pTTFLabel);
}

int XProgressbar::GetWindowType() {
    return WT_LABEL;
}

void XProgressbar::SetWindowPos(const engine::Rect& rect) {
    // The base runs first so that the size read next is the new one: a bar of 200 by 20 puts its
    // label at (100, 10).
    XWindow::SetWindowPos(rect);
    const engine::Size& size = getContentSize();
    if (m_pTTFLabel) m_pTTFLabel->setPosition(size.width * 0.5f, size.height * 0.5f);
}

void XProgressbar::SetWindowText(const char* text) {
    if (!text) return;
    if (!m_pTTFLabel) {
        m_pTTFLabel = engine::LabelTTF::create("", XLabel::kDefaultFont, XLabel::kDefaultFontSize);
        if (m_pTTFLabel) {
            const engine::Size& size = getContentSize();
            m_pTTFLabel->setPosition(size.width * 0.5f, size.height * 0.5f);
            m_pTTFLabel->setVisible(!m_bTextHidden);
            addChild(m_pTTFLabel, 1);
            // Only settings that were given are applied; the rest keep the label's defaults.
            if (m_pending.hasName) caption::setFontName(m_pTTFLabel, m_pending.fontName.c_str());
            if (m_pending.hasSize) caption::setFontSize(m_pTTFLabel, m_pending.fontSize);
            if (m_pending.hasColor) caption::setFontColor(m_pTTFLabel, m_pending.color);
            if (m_pending.hasDimensions) caption::setDimensions(m_pTTFLabel, m_pending.dimensions);
            if (m_pending.horizontal >= 0)
                caption::setHorizontal(m_pTTFLabel, m_pending.horizontal, kTag, getTag());
            if (m_pending.vertical >= 0)
                caption::setVertical(m_pTTFLabel, m_pending.vertical, kTag, getTag());
        }
    }
    // Creating the label can fail. The base stores the text all the same, and GetWindowText then
    // falls back to it.
    if (m_pTTFLabel) m_pTTFLabel->setString(text);
    XWindow::SetWindowText(text);
}

const char* XProgressbar::GetWindowText() {
    return m_pTTFLabel ? m_pTTFLabel->getString().c_str() : XWindow::GetWindowText();
}

void XProgressbar::removeChild(engine::Node* child, bool cleanup) {
    if (!child) return;
    // Cleared before the base call, which may destroy the child, so no member is left pointing at
    // it.
    if (child == m_pTTFLabel) m_pTTFLabel = nullptr;
    if (child == m_pBMFontLabel) m_pBMFontLabel = nullptr;
    if (child == m_pFill) m_pFill = nullptr;
    XWindow::removeChild(child, cleanup);
}

void XProgressbar::removeAllChildrenWithCleanup(bool cleanup) {
    // Cleared directly, without relying on the base to call removeChild for each child.
    m_pTTFLabel = nullptr;
    m_pBMFontLabel = nullptr;
    m_pFill = nullptr;
    XWindow::removeAllChildrenWithCleanup(cleanup);
}
