// XImgLabel: normal and selected looks built from retained images; the caption rides on top.
#include "GameClient/ui/XImgLabel.h"

#include "GameClient/ui/CaptionLabel.h"
#include "GameClient/ui/XLabel.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Sprite.h"

namespace {
// Swaps the children of one window between a normal and a selected look. The setters store the
// images, and SetImgLabelState checks that the needed ones exist before __Show rebuilds the child
// list from them. The images and the caption are retained apart from the child list, which lets
// them leave the window and come back. Touches drive the state: a press selects, and a move
// outside the window rectangle returns to normal. Set all three images before relying on touches,
// since a state change without them does nothing.
const char* const kTag = "ui";
constexpr int kCaptionZOrder = 11;

// Uses the sprite's own size, not the window's: an 80x40 sprite goes to (40, 20).
void placeAtHalfSize(engine::Sprite* sprite) {
    const engine::Size& size = sprite->getContentSize();
    sprite->setPosition(size.width * 0.5f, size.height * 0.5f);
}
}  // namespace

XImgLabel::XImgLabel() {
    m_pTTFLabel = engine::LabelTTF::create("", XLabel::kDefaultFont, XLabel::kDefaultFontSize);
    if (m_pTTFLabel) {
        // This reference keeps the caption alive while __Show has it out of the child list.
        m_pTTFLabel->retain();
        addChild(m_pTTFLabel, kCaptionZOrder);
    }
}

XImgLabel::~XImgLabel() {
    // Children go first, while the references taken by this class still keep the images and
    // caption valid; those are dropped afterwards.
    removeAllChildrenWithCleanup(true);
    for (engine::Ref* held : {static_cast<engine::Ref*>(m_pTTFLabel), static_cast<engine::Ref*>(m_pNormal),
                              static_cast<engine::Ref*>(m_pSelect), static_cast<engine::Ref*>(m_pThing)})
        if (held) held->release();
}

XImgLabel* XImgLabel::create() {
    auto* label = new XImgLabel();
    label->autorelease();
    return label;
}

// Returns true only when the slot changed. Null is refused, so a slot once filled can be replaced
// but not cleared.
bool XImgLabel::__Replace(engine::Sprite*& slot, engine::Sprite* sprite) {
    if (!sprite || sprite == slot) return false;
    sprite->retain();
    if (slot) {
        slot->removeFromParentAndCleanup(true);
        slot->release();
    }
    slot = sprite;
    placeAtHalfSize(sprite);
    return true;
}

void XImgLabel::SetBitmapNormal(engine::Sprite* sprite) {
    if (!__Replace(m_pNormal, sprite)) return;
    if (sprite->getParent() != this) {
        // A sprite shown elsewhere is detached first, without cleanup, because it is about to be
        // used again here.
        if (sprite->getParent()) sprite->removeFromParentAndCleanup(false);
        addChild(sprite);
    }
}

void XImgLabel::SetBitmapSelect(engine::Sprite* sprite) {
    // If the old selected image is on screen it disappears now; the new one appears with the next
    // SetImgLabelState(1).
    __Replace(m_pSelect, sprite);
}

void XImgLabel::SetBitmapThing(engine::Sprite* sprite) {
    __Replace(m_pThing, sprite);
}

// Needs the image, m_pNormal and m_pThing to be non-null, which SetImgLabelState has checked.
// Children added by other code are removed too and do not come back.
void XImgLabel::__Show(engine::Sprite* image) {
    // The retained images and caption survive their removal.
    removeAllChildrenWithCleanup(true);
    // A parent left at this point is another node, so the sprite is taken from it before being
    // added here.
    for (engine::Sprite* sprite : {image, m_pThing})
        if (sprite->getParent()) sprite->removeFromParentAndCleanup(false);
    placeAtHalfSize(image);
    addChild(image);
    // One sprite may serve as both image and icon; it is then added only once.
    if (m_pThing != image) {
        const engine::Size& normal = m_pNormal->getContentSize();
        // The icon is centred on the normal image even when the selected one is shown: for a
        // 100x60 normal image it sits at (50, 30).
        m_pThing->setPosition(normal.width * 0.5f, normal.height * 0.5f);
        addChild(m_pThing);
    }
    if (m_pTTFLabel) {
        if (m_pTTFLabel->getParent()) m_pTTFLabel->removeFromParentAndCleanup(false);
        addChild(m_pTTFLabel, kCaptionZOrder);
    }
}

void XImgLabel::SetImgLabelState(int state) {
    // The cast turns negative values into large ones, so a single comparison refuses both -1 and
    // 2.
    if (static_cast<unsigned>(state) > 1) {
        engine::logPrint(engine::LogPriority::Warn, kTag, "image label %d: state %d refused", getTag(),
                         state);
        return;
    }
    if (!m_pNormal || !m_pThing) return;
    engine::Sprite* image = state == 0 ? m_pNormal : m_pSelect;
    if (!image) return;
    __Show(image);
    // Stored only after the look has changed, so a missing image leaves the old state and picture
    // together. Asking for the current state again is not skipped: it rebuilds the children and so
    // picks up replaced images.
    m_nState = state;
}

int XImgLabel::GetWindowType() {
    return WT_LABEL;
}

void XImgLabel::SetWindowPos(const engine::Rect& rect) {
    XWindow::SetWindowPos(rect);
    // Read after the base call so that the caption is centred in the new size; 100x40 gives (50,
    // 20).
    const engine::Size& size = getContentSize();
    if (m_pTTFLabel) m_pTTFLabel->setPosition(size.width * 0.5f, size.height * 0.5f);
}

void XImgLabel::SetWindowText(const char* text) {
    if (!m_pTTFLabel || !text) return;
    XWindow::SetWindowText(text);
    m_pTTFLabel->setString(text);
}

const char* XImgLabel::GetWindowText() {
    // Reads the caption itself, so text set on it through getLabelTTF() is seen here as well.
    return m_pTTFLabel ? m_pTTFLabel->getString().c_str() : XWindow::GetWindowText();
}

bool XImgLabel::OnTouchBegan(engine::Touch* touch, engine::Event* event) {
    if (!IsEnabled()) return false;
    SetImgLabelState(1);
    return XWindow::OnTouchBegan(touch, event);
}

bool XImgLabel::OnTouchMove(engine::Touch* touch, engine::Event* event) {
    if (!IsEnabled()) return false;
    if (!touch) return true;
    // The window rectangle is in the parent's coordinates, so the touch is taken there too.
    engine::Point point = touch->getLocation();
    if (engine::Node* parent = getParent()) point = parent->convertToNodeSpace(point);
    // Sliding back inside does not select again; that takes a new press.
    if (!GetWindowRect().containsPoint(point)) SetImgLabelState(0);
    return true;
}

bool XImgLabel::OnTouchEnded(engine::Touch* touch, engine::Event* event) {
    return IsEnabled() ? XWindow::OnTouchEnded(touch, event) : false;
}

bool XImgLabel::OnTouchCancelled(engine::Touch* touch, engine::Event* event) {
    return IsEnabled() ? XWindow::OnTouchCancelled(touch, event) : false;
}

void XImgLabel::SetFontName(const char* name) {
    caption::setFontName(m_pTTFLabel, name);
}
void XImgLabel::SetFontSize(int size) {
    caption::setFontSize(m_pTTFLabel, size);
}
void XImgLabel::SetFontColor(const engine::Color3B& color) {
    caption::setFontColor(m_pTTFLabel, color);
}
void XImgLabel::SetDimensions(const engine::Size& size) {
    caption::setDimensions(m_pTTFLabel, size);
}
void XImgLabel::SetHorizontal(int alignment) {
    caption::setHorizontal(m_pTTFLabel, alignment, kTag, getTag());
}
void XImgLabel::SetVertical(int alignment) {
    caption::setVertical(m_pTTFLabel, alignment, kTag, getTag());
}
