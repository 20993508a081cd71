// XButton: images per state, the pressed look, TTF and bitmap-font captions.
#include "GameClient/ui/XButton.h"

#include <cmath>

#include "GameClient/ui/XLabel.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/input/Touch.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Sprite.h"

namespace {
// Draws a touchable button from one sprite per state plus a caption, and switches between them by
// visibility. The setters hang sprites and labels in the node tree and keep bare pointers to them,
// which the two child-removal overrides clear. Touch callbacks drive SetButtonState and then pass
// began, ended and cancelled touches on to XWindow. The down image fixes the button's size, and
// captions are placed from that size, so images should be set before text.
const char* const kTag = "ui";
}  // namespace

XButton::XButton() {
    __CreateTTFLabel();
}

XButton::XButton(const char* file) {
    __CreateTTFLabel();
    __SetImages(file);
}

XButton::~XButton() {
    m_pBitmapUp = m_pBitmapDown = m_pBitmapDisable = nullptr;
    m_pBMFontLabel = nullptr;
    m_pTTFLabel = nullptr;
}

// The new button is handed to the autorelease pool, so the caller must add it to a parent or
// retain it to keep it.
XButton* XButton::create() {
    auto* button = new XButton();
    button->autorelease();
    return button;
}

XButton* XButton::create(const char* file) {
    auto* button = new XButton(file);
    button->autorelease();
    return button;
}

void XButton::__CreateTTFLabel() {
    m_pTTFLabel = engine::LabelTTF::create("", XLabel::kDefaultFont, XLabel::kDefaultFontSize);
    if (m_pTTFLabel) addChild(m_pTTFLabel, 1);
}

void XButton::__SetImages(const char* file) {
    // The first sprite tells whether the file loads (its loader logs once when it does not).
    if (engine::Sprite* disable = file && *file ? engine::Sprite::create(file) : nullptr) {
        // Each state gets its own sprite of the same file, because visibility, colour and opacity
        // are set per sprite.
        SetBitmapDisable(disable);
        SetBitmapDown(engine::Sprite::create(file));
        SetBitmapUp(engine::Sprite::create(file));
    }
    // Runs even when no image loaded, so the button still becomes simple and enabled.
    SetSimple(true);
    SetWndTraits(XWT_ENABLED, 1);
}

void XButton::setDefult(const char* file) {
    // Goes through the override below, which also clears the image and label pointers; otherwise
    // __SetImage would later try to remove sprites already gone.
    removeAllChildrenWithCleanup(true);
    m_nButtonState = en_ButtonState_Normal;
    m_bSimple = false;
    __CreateTTFLabel();
    __SetImages(file);
}

void XButton::__SetImage(engine::Sprite*& slot, engine::Sprite* sprite) {
    if (sprite == slot) return;
    // Holds the sprite across the removals below, either of which could drop the last reference to
    // it.
    engine::RefPtr<engine::Sprite> keep(sprite);
    if (slot) {
        engine::Sprite* old = slot;
        slot = nullptr;
        removeChild(old, true);
    }
    if (!sprite) return;
    if (sprite->getParent() != this) {
        if (sprite->getParent()) sprite->removeFromParentAndCleanup(false);
        addChild(sprite, 0);
    }
    // The scale is read here, so it must be set before the sprite is passed in. A 100x40 sprite at
    // scale 0.5 is placed at (25, 10), half its drawn size.
    const engine::Size& size = sprite->getContentSize();
    sprite->setPosition(size.width * sprite->getScaleX() * 0.5f, size.height * sprite->getScaleY() * 0.5f);
    slot = sprite;
}

void XButton::SetBitmapUp(engine::Sprite* sprite) {
    __SetImage(m_pBitmapUp, sprite);
}

void XButton::SetBitmapDown(engine::Sprite* sprite) {
    // Setting the same sprite again leaves the content size alone. A null sprite empties the slot
    // but keeps the previous size.
    if (sprite == m_pBitmapDown) return;
    __SetImage(m_pBitmapDown, sprite);
    if (m_pBitmapDown) {
        const engine::Size& size = m_pBitmapDown->getContentSize();
        setContentSize(
            engine::Size(size.width * m_pBitmapDown->getScaleX(), size.height * m_pBitmapDown->getScaleY()));
    }
}

void XButton::SetBitmapDisable(engine::Sprite* sprite) {
    __SetImage(m_pBitmapDisable, sprite);
}

void XButton::SetButtonState(int state) {
    // The unsigned cast lets one comparison refuse negatives too: -1 becomes 4294967295.
    const auto requested = static_cast<uint32_t>(state);
    if (requested > en_ButtonState_Up) {
        engine::logPrint(engine::LogPriority::Warn, kTag, "button %d: state %d refused", getTag(), state);
        return;
    }
    if (requested == en_ButtonState_Down) {
        if (!m_pBitmapDown) return;
        // A simple button marks the press by tinting its down sprite; the tint can stay on, since
        // the up state shows the other slot.
        if (m_bSimple) {
            m_pBitmapDown->setColor(engine::Color3B(0, 0, 0));
            m_pBitmapDown->setOpacity(40);
        }
        m_pBitmapDown->setVisible(true);
        if (m_pBitmapUp) m_pBitmapUp->setVisible(false);
        m_nButtonState = requested;
        return;
    }
    // Every accepted state except down shows the up image. Without that image the stored state
    // stays unchanged, as it does for down without its image.
    if (!m_pBitmapUp) return;
    m_pBitmapUp->setVisible(true);
    if (m_pBitmapDown) m_pBitmapDown->setVisible(false);
    m_nButtonState = requested;
}

void XButton::setString(const std::string& text, float scale) {
    const engine::Size& size = getContentSize();
    // The font file chooses the path, so it must be set before the text. The TTF path ignores the
    // scale.
    if (m_strFontFile.empty()) {
        if (!m_pTTFLabel) return;
        m_pTTFLabel->setString(text);
        m_pTTFLabel->setPosition(size.width * 0.5f, size.height * 0.5f);
        return;
    }
    if (!std::isfinite(scale) || scale <= 0) {
        engine::logPrint(engine::LogPriority::Warn, kTag, "button %d: scale %g refused, 1 used", getTag(),
                         static_cast<double>(scale));
        scale = 1.0f;
    }
    if (m_pBMFontLabel) {
        engine::LabelBMFont* old = m_pBMFontLabel;
        m_pBMFontLabel = nullptr;
        removeChild(old, true);
    }
    engine::LabelBMFont* label = engine::LabelBMFont::create(text, m_strFontFile);
    if (!label) return;  // the font loader logged
    // Taken as a copy because setContentSize below overwrites the label's own size.
    const engine::Size unscaled = label->getContentSize();
    const engine::Size scaled(unscaled.width * scale, unscaled.height * scale);
    label->setScale(scale);
    label->setContentSize(scaled);
    label->setAnchorPoint(engine::Point(0, 0));
    // With the anchor at (0, 0) this is the lower left corner. An 80x20 label at scale 1.5
    // measures 120x30, so in a 200x60 button it goes to (40, 15).
    label->setPosition((size.width - scaled.width) / 2, (size.height - scaled.height) / 2);
    addChild(label, 0);
    m_pBMFontLabel = label;
}

std::string XButton::getString() const {
    return m_pTTFLabel ? m_pTTFLabel->getString() : std::string();
}

// Uses the caption's present width, and setString centres the TTF label again, so call this after
// the text and font are set. For a button 200 wide and a caption 80 wide, x is 100 for 0, 140 for
// 1 and 60 for -1.
void XButton::setStringAlignment(int alignment) {
    if (!m_pTTFLabel) return;
    const engine::Size& size = getContentSize();
    const float labelWidth = m_pTTFLabel->getContentSize().width;
    float x;
    switch (alignment) {
        case 0:
            x = size.width * 0.5f;
            break;
        case 1:
            x = (size.width + labelWidth) * 0.5f;
            break;
        case -1:
            x = (size.width - labelWidth) * 0.5f;
            break;
        default:
            engine::logPrint(engine::LogPriority::Warn, kTag, "button %d: caption alignment %d ignored",
                             getTag(), alignment);
            return;
    }
    m_pTTFLabel->setPosition(x, size.height * 0.5f);
    m_nStringAlignment = alignment;
}

void XButton::setFontName(const char* name) {
    if (m_pTTFLabel && name) m_pTTFLabel->setFontName(name);
}

void XButton::setFontSize(int size) {
    if (m_pTTFLabel) m_pTTFLabel->setFontSize(static_cast<float>(size));
}

void XButton::setFontColor(const engine::Color3B& color) {
    if (m_pTTFLabel) m_pTTFLabel->setColor(color);
}

int XButton::GetWindowType() {
    return WT_BUTTON;
}

bool XButton::OnTouchBegan(engine::Touch* touch, engine::Event* event) {
    if (!IsEnabled()) return false;
    if (m_nType == 0) SetButtonState(en_ButtonState_Down);
    return XWindow::OnTouchBegan(touch, event);
}

bool XButton::OnTouchMove(engine::Touch* touch, engine::Event* event) {
    if (!touch) return true;
    const engine::Point local = convertToNodeSpace(touch->getLocation());
    const engine::Size& size = getContentSize();
    // Dragging outside the bounds drops the pressed look, and sliding back in does not restore it,
    // since only OnTouchBegan sets the down state.
    if (!engine::Rect(0, 0, size.width, size.height).containsPoint(local) && m_nType == 0)
        SetButtonState(en_ButtonState_Up);
    return true;
}

bool XButton::OnTouchEnded(engine::Touch* touch, engine::Event* event) {
    if (!IsEnabled()) return false;
    // The up look is restored before the base class handles the touch.
    SetButtonState(en_ButtonState_Up);
    return XWindow::OnTouchEnded(touch, event);
}

bool XButton::OnTouchCancelled(engine::Touch* touch, engine::Event* event) {
    if (!IsEnabled()) return false;
    SetButtonState(en_ButtonState_Up);
    return XWindow::OnTouchCancelled(touch, event);
}

void XButton::removeChild(engine::Node* child, bool cleanup) {
    if (!child) return;
    // Pointers are cleared before the base call, which may destroy the child. Separate ifs are
    // used because one sprite can fill several slots.
    if (child == m_pBitmapUp) m_pBitmapUp = nullptr;
    if (child == m_pBitmapDown) m_pBitmapDown = nullptr;
    if (child == m_pBitmapDisable) m_pBitmapDisable = nullptr;
    if (child == m_pBMFontLabel) m_pBMFontLabel = nullptr;
    if (child == m_pTTFLabel) m_pTTFLabel = nullptr;
    XWindow::removeChild(child, cleanup);
}

void XButton::removeAllChildrenWithCleanup(bool cleanup) {
    m_pBitmapUp = m_pBitmapDown = m_pBitmapDisable = nullptr;
    m_pBMFontLabel = nullptr;
    m_pTTFLabel = nullptr;
    XWindow::removeAllChildrenWithCleanup(cleanup);
}
