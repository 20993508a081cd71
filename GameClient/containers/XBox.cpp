// XBox: the pictures, caption and window of a box, its touches within the grid and the long press.
#include "GameClient/containers/XBox.h"

#include "GameClient/containers/XViewBoxs.h"
#include "GameClient/ui/LayoutValues.h"
#include "GameClient/ui/XLabel.h"
#include "engine/base/RefPtr.h"
#include "engine/input/Touch.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/Texture2D.h"
#include "engine/scene/Sprite.h"

// The grid is only remembered, neither retained nor told about the box; adding the box to it is
// the caller's job.
XBox::XBox(XViewBoxs* grid) : m_pViewBoxs(grid) {
    m_pLabel = XLabel::create();
    m_pLabel->setTTFanchor(1);
    addChild(m_pLabel, 1);
}

// These pointers do not own anything: the pictures, label and window are children, released by the
// base class.
XBox::~XBox() {
    m_pContextPic = m_pSelectedPic = m_pCoverPic = nullptr;
    m_pLabel = nullptr;
    m_pWindow = nullptr;
}

XBox* XBox::create() {
    auto* box = new XBox();
    box->autorelease();
    return box;
}

// Each pointer is cleared before the base call, because removal may free the child. The tests are
// independent, since one node could fill several roles. The setters below rely on this to drop
// their old picture's pointer.
void XBox::removeChild(engine::Node* child, bool cleanup) {
    if (!child) return;
    if (child == m_pContextPic) m_pContextPic = nullptr;
    if (child == m_pSelectedPic) m_pSelectedPic = nullptr;
    if (child == m_pCoverPic) m_pCoverPic = nullptr;
    if (child == m_pLabel) m_pLabel = nullptr;
    if (child == m_pWindow) m_pWindow = nullptr;
    XWindow::removeChild(child, cleanup);
}

void XBox::removeAllChildrenWithCleanup(bool cleanup) {
    m_pContextPic = m_pSelectedPic = m_pCoverPic = nullptr;
    m_pLabel = nullptr;
    m_pWindow = nullptr;
    XWindow::removeAllChildrenWithCleanup(cleanup);
}

// Without a background the picture keeps its position.
void XBox::__CentreOnBackground(engine::Sprite* picture) {
    if (!m_pBackGroundBitmap) return;
    // The background as it is shown (the grid scales it to the box).
    const engine::Rect back = m_pBackGroundBitmap->boundingBox();
    picture->setPosition(back.getMidX(), back.getMidY());
}

engine::Sprite* XBox::SetSelectedPic(engine::Sprite* sprite) {
    // Setting the same picture again must stop here, or the removal below would take out the very
    // sprite being set.
    if (sprite == m_pSelectedPic) return m_pSelectedPic;
    // Holds the sprite through the change of parents: leaving the old parent drops that parent's
    // reference, which may be the last one.
    engine::RefPtr<engine::Sprite> keep(sprite);
    if (m_pSelectedPic) removeChild(m_pSelectedPic, true);
    m_pSelectedPic = sprite;
    if (sprite) {
        if (sprite->getParent()) sprite->removeFromParentAndCleanup(false);
        addChild(sprite, m_pViewBoxs ? m_pViewBoxs->getBoxSelectOrder() : 0);
        __CentreOnBackground(sprite);
        // Stays hidden until a press or setSelected shows it.
        sprite->setVisible(false);
    }
    return m_pSelectedPic;
}

// Stretches the picture on each axis separately to the box size minus the border. In a grid with
// 80-wide boxes and border 6, a 100-wide picture gets scale (80 - 6) / 100 = 0.74. Without a grid,
// the background's scaled size takes the place of the box size.
void XBox::__FitPicture(engine::Sprite* picture, bool alwaysScale) {
    __CentreOnBackground(picture);
    const engine::Size& size = picture->getContentSize();
    // A picture without an area is centred but not scaled, which avoids a division by zero.
    if (!(size.width > 0 && size.height > 0)) return;
    if (m_pViewBoxs) {
        const int border = m_pViewBoxs->getBorder();
        // Only item pictures stop here. A cover goes on with border -1, so its target is one unit
        // larger than the box: 80 becomes 81.
        if (border == -1 && !alwaysScale) return;
        picture->setScaleX(static_cast<float>(m_pViewBoxs->getBoxWidth() - border) / size.width);
        picture->setScaleY(static_cast<float>(m_pViewBoxs->getBoxHeight() - border) / size.height);
    } else if (m_pBackGroundBitmap) {
        const engine::Size& back = m_pBackGroundBitmap->getContentSize();
        // The shown size is cut to whole units before the border comes off: 33 wide at scale 1.5
        // gives 49, not 49.5.
        const int w = LayoutValues::truncate(back.width * m_pBackGroundBitmap->getScaleX());
        const int h = LayoutValues::truncate(back.height * m_pBackGroundBitmap->getScaleY());
        picture->setScaleX(static_cast<float>(w - m_nBorder) / size.width);
        picture->setScaleY(static_cast<float>(h - m_nBorder) / size.height);
    }
}

engine::Sprite* XBox::SetContextPic(engine::Sprite* sprite) {
    if (sprite == m_pContextPic) return nullptr;
    engine::RefPtr<engine::Sprite> keep(sprite);
    if (m_pContextPic) {
        removeChild(m_pContextPic, true);
        // Only the label is emptied; the caption stays stored as the window text and is shown
        // again below if a new picture follows.
        if (m_pLabel) m_pLabel->setString("", 1.0f);
    }
    m_pContextPic = sprite;
    if (!sprite) return nullptr;
    if (sprite->getParent()) sprite->removeFromParentAndCleanup(false);
    addChild(sprite, 1);
    if (m_pLabel) {
        // Puts the caption at z-order 2, above the item picture at 1 and below a cover at 3.
        reorderChild(m_pLabel, sprite->getZOrder() + 1);
        m_pLabel->setString(GetWindowText(), 1.0f);
    }
    __FitPicture(sprite, false);
    return sprite;
}

engine::Sprite* XBox::SetCoverPic(engine::Sprite* sprite) {
    if (sprite == m_pCoverPic) return nullptr;
    engine::RefPtr<engine::Sprite> keep(sprite);
    engine::Sprite* previous = m_pCoverPic;
    if (previous) {
        // Handed back to the caller: kept alive until the end of the frame.
        previous->retain();
        previous->autorelease();
        // removeChild also clears m_pCoverPic, so the new cover must be stored after it;
        // `previous` keeps the old pointer for the return.
        removeChild(previous, true);
    }
    m_pCoverPic = sprite;
    if (sprite) {
        if (sprite->getParent()) sprite->removeFromParentAndCleanup(false);
        addChild(sprite, 3);
        __FitPicture(sprite, true);
    }
    return previous;
}

void XBox::removeContextPic() {
    if (m_pContextPic) removeChild(m_pContextPic, true);
}

void XBox::removeSelectedPic() {
    if (m_pSelectedPic) removeChild(m_pSelectedPic, true);
}

// Changes only what is shown; m_bSelected keeps its value, unlike in setSelected.
void XBox::NoSelected() {
    if (m_pSelectedPic && m_pSelectedPic->isVisible()) m_pSelectedPic->setVisible(false);
}

void XBox::setSelected(bool on) {
    if (!m_pSelectedPic) return;
    m_pSelectedPic->setVisible(on);
    m_bSelected = on;
}

// The text is stored even without a label, and SetContextPic reads it back when an item picture
// arrives. The label is lifted just above the item picture or, failing that, the background.
void XBox::setString(const std::string& text) {
    SetWindowText(text.c_str());
    if (!m_pLabel) return;
    if (m_pContextPic)
        reorderChild(m_pLabel, m_pContextPic->getZOrder() + 1);
    else if (m_pBackGroundBitmap)
        reorderChild(m_pLabel, m_pBackGroundBitmap->getZOrder() + 1);
    m_pLabel->setString(text, 1.0f);
}

void XBox::setFontContent() {
    if (!m_pLabel) return;
    const engine::Size& box = getContentSize();
    const engine::Size& label = m_pLabel->getContentSize();
    // Truncation keeps the label on whole coordinates: a box 81 wide and a label 40 wide give 20,
    // not 20.5.
    m_pLabel->setPosition(static_cast<float>(LayoutValues::truncate((box.width - label.width) * 0.5f)),
                          static_cast<float>(LayoutValues::truncate((box.height - label.height) * 0.5f)));
}

void XBox::setFontContentX() {
    if (!m_pLabel) return;
    const float x = (getContentSize().width - m_pLabel->getContentSize().width) * 0.5f;
    m_pLabel->setPositionX(static_cast<float>(LayoutValues::truncate(x)));
}

void XBox::setWindow(XWindow* window) {
    engine::RefPtr<XWindow> keep(window);
    // The old window goes before the new one is stored, because removeChild clears m_pWindow.
    // Passing the current window again leaves it in place.
    if (m_pWindow && m_pWindow != window) removeChild(m_pWindow, true);
    m_pWindow = window;
    // A window that is already a child keeps its parent and anchor.
    if (!window || window->getParent() == this) return;
    if (window->getParent()) window->removeFromParentAndCleanup(false);
    addChild(window);
    window->setAnchorPoint(engine::Point(0, 0));
}

void XBox::setBackPic(const std::string& path) {
    if (path.empty() || !engine::FileUtils::instance().isFileExist(path)) return;
    if (engine::Sprite* sprite = engine::Sprite::create(path)) SetBackGroundBitmap(sprite);
}

void XBox::touchDelay(float) {
    // Cancels a timer still waiting when this is called directly and not by the scheduler.
    unschedule(schedule_selector(XBox::touchDelay));
    m_bTouchDelay = true;
    if (!m_pViewBoxs) return;
    m_pViewBoxs->setSelectBox(this);
    engine::Sprite* drag = m_pViewBoxs->getDragSpr();
    // The drag sprite borrows the item's texture together with its rectangle, so a picture cut
    // from a larger sheet shows the same part. Without an item picture it keeps what it had.
    if (m_pContextPic && drag && m_pContextPic->getTexture()) {
        drag->setTexture(m_pContextPic->getTexture());
        drag->setTextureRect(m_pContextPic->getTextureRect());
        drag->setContentSize(m_pContextPic->getContentSize());
    }
}

bool XBox::OnTouchBegan(engine::Touch* touch, engine::Event* event) {
    if (!IsEnabled() || !m_pViewBoxs) return false;
    // In multiple choice a press starts no long-press timer and selects nothing yet; OnTouchEnded
    // passes the box to the grid on release.
    if (m_pViewBoxs->getMultChose()) return true;
    // The calls below can run code that removes this box, so it holds a reference to itself until
    // the method returns.
    engine::RefPtr<XBox> self(this);
    // A new press: the previous long press is over, and this one may become one.
    m_bTouchDelay = false;
    scheduleOnce(schedule_selector(XBox::touchDelay), kLongPressSeconds);
    m_pViewBoxs->shut();
    m_pViewBoxs->__SetSelected(this);
    if (m_pSelectedPic && !m_pSelectedPic->isVisible()) m_pSelectedPic->setVisible(true);
    return XWindow::OnTouchBegan(touch, event);
}

bool XBox::OnTouchMove(engine::Touch* touch, engine::Event* event) {
    if (!IsEnabled()) return false;
    engine::RefPtr<XBox> self(this);
    if (!m_bTouchDelay) {
        // Moving before the half second is up means the press is not a long one. This stops all
        // timers of the box, not just the long-press one.
        unscheduleAllSelectors();
    } else if (m_pViewBoxs && m_pViewBoxs->getDragSpr() && touch) {
        // The long-pressed item follows the finger.
        engine::Sprite* drag = m_pViewBoxs->getDragSpr();
        engine::Node* parent = drag->getParent();
        // The touch is in world coordinates, while a node's position is relative to its parent,
        // hence the conversion.
        drag->setPosition(parent ? parent->convertToNodeSpace(touch->getLocation()) : touch->getLocation());
    }
    return XWindow::OnTouchMove(touch, event);
}

bool XBox::OnTouchEnded(engine::Touch* touch, engine::Event* event) {
    if (!IsEnabled()) return false;
    if (!m_pViewBoxs) return true;
    engine::RefPtr<XBox> self(this);
    // A release before the long press drops the waiting timer, which would otherwise fire after
    // the finger is gone. m_bTouchDelay is not reset until the next press, so it can still be read
    // after the release.
    if (!m_bTouchDelay) unschedule(schedule_selector(XBox::touchDelay));
    if (m_pSelectedPic && m_pViewBoxs->getMultChose()) m_pViewBoxs->__SetSelected(this);
    return XWindow::OnTouchEnded(touch, event);
}

bool XBox::OnTouchCancelled(engine::Touch* touch, engine::Event* event) {
    // Only the waiting long press is dropped; the base class is not called and the selection stays
    // as the press left it.
    unschedule(schedule_selector(XBox::touchDelay));
    return false;
}
