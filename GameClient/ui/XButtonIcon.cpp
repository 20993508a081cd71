// XButtonIcon: arrangement, born point and an optional bitmap-font caption.
#include "GameClient/ui/XButtonIcon.h"

#include "engine/scene/LabelBMFont.h"

// Lets the enabled state gate touches and tracks the caption label through m_pLabel. That pointer
// holds no reference of its own, so both removal overrides reset it before the base class lets the
// child go.
XButtonIcon::~XButtonIcon() {
    m_pLabel = nullptr;
}

XButtonIcon* XButtonIcon::create() {
    auto* icon = new XButtonIcon();
    icon->autorelease();
    return icon;
}

int XButtonIcon::GetWindowType() {
    return WT_BUTTONICON;
}

void XButtonIcon::SetWindowText(const char* text) {
    if (!text || m_strFontFile.empty() || !m_pLabel) return;
    XWindow::SetWindowText(text);
    engine::LabelBMFont* label = engine::LabelBMFont::create(text, m_strFontFile);
    if (!label) return;
    label->setPosition(m_ptLabel);
    addChild(label);
    m_pLabel = label;
}

bool XButtonIcon::OnTouchBegan(engine::Touch* touch, engine::Event* event) {
    return IsEnabled() ? XWindow::OnTouchBegan(touch, event) : false;
}

bool XButtonIcon::OnTouchMove(engine::Touch* touch, engine::Event* event) {
    return true;
}

bool XButtonIcon::OnTouchEnded(engine::Touch* touch, engine::Event* event) {
    return IsEnabled() ? XWindow::OnTouchEnded(touch, event) : false;
}

void XButtonIcon::removeChild(engine::Node* child, bool cleanup) {
    // Cleared before the base call, since the removal can free the label and leave the pointer
    // dangling; removing some other child leaves it as it is.
    if (child && child == m_pLabel) m_pLabel = nullptr;
    XWindow::removeChild(child, cleanup);
}

void XButtonIcon::removeAllChildrenWithCleanup(bool cleanup) {
    m_pLabel = nullptr;
    XWindow::removeAllChildrenWithCleanup(cleanup);
}
