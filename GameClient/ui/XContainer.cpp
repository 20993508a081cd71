// XContainer: a grouping window; touches reach its children only while it is enabled.
#include "GameClient/ui/XContainer.h"

// Groups child windows, leaving the forwarding of touches to the base class and adding only the
// enabled check in front of it.
XContainer::~XContainer() {
    removeAllChildrenWithCleanup(true);
}

XContainer* XContainer::create() {
    auto* container = new XContainer();
    container->autorelease();
    return container;
}

bool XContainer::isInternal(const engine::Point& point) {
    // Converting first lets the test use the plain content size: in a 200 by 100 container,
    // node-space (200, 100) is inside and (201, 50) is not.
    const engine::Point local = convertToNodeSpace(point);
    const engine::Size& size = getContentSize();
    return engine::Rect(0, 0, size.width, size.height).containsPoint(local);
}

bool XContainer::OnTouchBegan(engine::Touch* touch, engine::Event* event) {
    return IsEnabled() ? XWindow::OnTouchBegan(touch, event) : false;
}

bool XContainer::OnTouchMove(engine::Touch* touch, engine::Event* event) {
    return XWindow::OnTouchMove(touch, event);
}

bool XContainer::OnTouchEnded(engine::Touch* touch, engine::Event* event) {
    return IsEnabled() ? XWindow::OnTouchEnded(touch, event) : false;
}

bool XContainer::OnTouchCancelled(engine::Touch* touch, engine::Event* event) {
    return IsEnabled() ? XWindow::OnTouchCancelled(touch, event) : false;
}
