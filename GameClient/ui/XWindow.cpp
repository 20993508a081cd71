// XWindow: hit-testing, transparency, the touch handling of a plain window, the click callback and
// the script tap handler. Touch handling keeps every window it calls into alive for the call, since
// handlers may close the screen they were called from.
#include "GameClient/ui/XWindow.h"

#include "GameClient/ui/WindowScriptSupport.h"
#include "GameClient/ui/XDesktop.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/base/ScriptSupport.h"
#include "engine/input/Touch.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Sprite.h"

namespace {
// Routes a gesture down a tree of windows. The start of a touch makes the topmost child under the
// finger the active child; moves, the end and a cancel then go to that child, which does the same
// with its own children. At the end of a touch the native click handler comes first, then the
// script tap handler, then the active child, and one that takes the tap stops the rest. The active
// child and the background image are unretained pointers to children, so the removal methods clear
// them before the children go.
const char* const kTag = "ui";
}  // namespace

XWindow::XWindow() {
    m_nodeKinds |= kWindowNodeKind;
}

// With no trait bit set, hit-testing passes this window by until XWT_ENABLED is set.
XWindow::XWindow(XWindow* parent) : m_dwTraits(0) {
    m_nodeKinds |= kWindowNodeKind;
    if (parent) parent->addChild(this, 0);
}

XWindow* XWindow::create() {
    auto* window = new XWindow();
    window->autorelease();
    return window;
}

XWindow::~XWindow() {
    XDesktop* desktop = XDesktop::GetInstance();
    if (desktop && desktop->GetActiveWindow() == this) desktop->SetActiveWindow(nullptr);
    m_pBackGroundBitmap = nullptr;
    m_pActiveWindow = nullptr;
    unregisterScriptTapHandler();
    // Virtual calls made in a destructor no longer reach derived overrides, so a derived class
    // must do its own cleanup in its own destructor.
    XWindow::removeAllChildrenWithCleanup(true);
}

void XWindow::removeFromParentAndCleanup(bool cleanup) {
    engine::Node::removeFromParentAndCleanup(cleanup);
}

void XWindow::cleanup() {
    engine::Node::cleanup();
}

void XWindow::__ForgetActive(engine::Node* node) {
    if (!node) return;
    if (node == m_pActiveWindow) m_pActiveWindow = nullptr;
    if (node == m_pBackGroundBitmap) m_pBackGroundBitmap = nullptr;
}

void XWindow::removeChild(engine::Node* child, bool cleanup) {
    if (!child) return;
    // This must come before the base call, which may drop the child's last reference and leave
    // both pointers naming a destroyed node.
    __ForgetActive(child);
    engine::Node::removeChild(child, cleanup);
}

void XWindow::removeAllChildrenWithCleanup(bool cleanup) {
    m_pActiveWindow = nullptr;
    m_pBackGroundBitmap = nullptr;
    engine::Node::removeAllChildrenWithCleanup(cleanup);
}

void XWindow::draw(engine::Renderer* renderer, const engine::AffineTransform& nodeToWorld) {
    if (!m_bShowBorder || !renderer) return;
    const engine::Size& size = getContentSize();
    // The outline runs one unit past the content size: a 100 x 40 window is framed from (0, 0) to
    // (101, 41).
    const engine::Point outline[4] = {
        {0, 0}, {size.width + 1, 0}, {size.width + 1, size.height + 1}, {0, size.height + 1}};
    renderer->drawPolygonOutline(outline, 4, true, nodeToWorld, engine::Color4B(255, 255, 255, 255));
    engine::Node::draw(renderer, nodeToWorld);
}

void XWindow::SetWindowPos(const engine::Rect& rect) {
    setPosition(rect.origin);
    setContentSize(rect.size);
    if (m_pBackGroundBitmap) {
        const engine::Size& image = m_pBackGroundBitmap->getContentSize();
        // Half the image's own size, not the window's: a 200 x 100 image goes to (100, 50) however
        // large the window is.
        m_pBackGroundBitmap->setPosition(image.width * 0.5f, image.height * 0.5f);
    }
}

engine::Rect XWindow::GetWindowRect() {
    const engine::Point& position = getPosition();
    const engine::Point& anchor = getAnchorPoint();
    const engine::Size& size = getContentSize();
    // Position (100, 50), anchor (0.5, 0.5) and size 40 x 20 give a rectangle starting at (80,
    // 40).
    return engine::Rect(position.x - anchor.x * size.width, position.y - anchor.y * size.height, size.width,
                        size.height);
}

engine::Sprite* XWindow::SetBackGroundBitmap(engine::Sprite* sprite) {
    if (sprite == m_pBackGroundBitmap) return nullptr;
    if (!sprite) return m_pBackGroundBitmap;
    // Leaving its old parent may drop the sprite's last reference, so this one holds it until
    // addChild has taken it.
    engine::RefPtr<engine::Sprite> keep(sprite);
    if (m_pBackGroundBitmap) removeChild(m_pBackGroundBitmap, true);
    if (sprite->getParent() != this) {
        // A sprite shown elsewhere moves here.
        if (sprite->getParent()) sprite->removeFromParentAndCleanup(false);
        addChild(sprite, 0);
    }
    m_pBackGroundBitmap = sprite;
    const engine::Size& image = sprite->getContentSize();
    sprite->setPosition(image.width * 0.5f, image.height * 0.5f);
    return sprite;
}

engine::Sprite* XWindow::GetBackGroundBitmap() {
    return m_pBackGroundBitmap;
}

void XWindow::SetWindowText(const char* text) {
    if (text) m_strWindowText = text;
}

const char* XWindow::GetWindowText() {
    return m_strWindowText.c_str();
}

int XWindow::GetWindowType() {
    return WT_WINDOW;
}

bool XWindow::IsTransparent(const engine::Point& point) {
    if (!m_bTrans) return false;
    XWindow* child = GetChildWindowFromPoint(point);
    return child ? child->IsTransparent(point) : true;
}

XWindow* XWindow::GetChildWindowFromPoint(const engine::Point& point) {
    return __ChildWindowFromLocalPoint(this, convertToNodeSpace(point), point);
}

XWindow* XWindow::__ChildWindowFromLocalPoint(engine::Node* parent, const engine::Point& local,
                                              const engine::Point& world) {
    // The point is brought into the parent's space once; each child then only applies its own
    // inverse transform instead of converting from the scene through every ancestor again.
    const std::vector<engine::Node*>& children = parent->getChildren();
    // Goes from the last child back, so the one on top is asked first. The test comes before the
    // decrement, so index 0 is still visited and an empty list is skipped.
    for (size_t i = children.size(); i-- > 0;) {
        // The kind bit instead of dynamic_cast, which costs as much as the rest of the test.
        if (!(children[i]->getNodeKinds() & kWindowNodeKind)) continue;
        auto* child = static_cast<XWindow*>(children[i]);
        if (!child->IsEnabled() || !child->isVisible()) continue;
        // A child with its lower-left corner at (20, 10), unscaled, turns local (50, 30) into (30,
        // 20). The scene point is still needed below, because IsTransparent converts it by itself.
        const engine::Point inChild = child->parentToNodeTransform().apply(local);
        const engine::Size& size = child->getContentSize();
        if (engine::Rect(0, 0, size.width, size.height).containsPoint(inChild) &&
            !child->IsTransparent(world))
            return child;
    }
    return nullptr;
}

void XWindow::OnActivate(int on) {
    SetWndTraits(XWT_ACTIVE, on);
}

bool XWindow::__CallClickHandler() {
    if (!m_pClickTarget || !m_pfnClickHandler) return false;
    (m_pClickTarget->*m_pfnClickHandler)(this);
    return true;
}

bool XWindow::OnTouchBegan(engine::Touch* touch, engine::Event* event) {
    if (!touch) return false;  // a null touch (from a script) is ignored
    if (!IsEnabled()) return false;
    SetActiveWindow(GetChildWindowFromPoint(touch->getLocation()));
    if (!m_pActiveWindow) return true;  // the window claims the gesture itself
    return __TouchActive(&XWindow::OnTouchBegan, touch, event);
}

bool XWindow::OnTouchMove(engine::Touch* touch, engine::Event* event) {
    if (!touch) return false;  // a null touch (from a script) is ignored
    __MoveActive(GetChildWindowFromPoint(touch->getLocation()), touch, event);
    return false;
}

bool XWindow::OnTouchEnded(engine::Touch* touch, engine::Event* event) {
    if (!touch) return false;  // a null touch (from a script) is ignored
    if (!IsEnabled()) return true;
    engine::RefPtr<XWindow> self(this);
    if (__CallClickHandler()) return true;
    int result = 0;
    if (hasScriptEngineAtCreation()) result = WindowScriptSupport::executeMyEvent(this);
    // A tap handler that answers true (or non-zero) keeps the tap from the child.
    if (result == 0) __TouchActive(&XWindow::OnTouchEnded, touch, event);
    return true;
}

bool XWindow::OnTouchCancelled(engine::Touch* touch, engine::Event* event) {
    if (!touch) return false;  // a null touch (from a script) is ignored
    if (!IsEnabled()) return true;
    engine::RefPtr<XWindow> self(this);
    __TouchActive(&XWindow::OnTouchCancelled, touch, event);
    // A cancelled gesture (a drag taken over by a scroll or page view, a finger that left) is no
    // tap: neither the click target nor the tap handler hears of it.
    return true;
}

bool XWindow::__TouchActive(bool (XWindow::*handler)(engine::Touch*, engine::Event*), engine::Touch* touch,
                            engine::Event* event) {
    if (!m_pActiveWindow) return false;
    engine::RefPtr<XWindow> active(m_pActiveWindow);
    return (active.get()->*handler)(touch, event);
}

void XWindow::__MoveActive(XWindow* under, engine::Touch* touch, engine::Event* event) {
    if (!m_pActiveWindow) return;
    engine::RefPtr<XWindow> active(m_pActiveWindow);
    active->OnTouchMove(touch, event);
    // The finger slid off the active child: that was its last move, it is out of the gesture.
    if (under != active.get() && m_pActiveWindow == active.get()) m_pActiveWindow = nullptr;
}

XWindow* XWindow::__SetActiveChild(XWindow* window) {
    XWindow* previous = m_pActiveWindow;
    if (window == previous || (window && window->IsMainWindow())) return previous;
    // Only a direct child can take part in this window's gestures.
    if (window && window->getParent() != this) return previous;
    m_pActiveWindow = window;
    if (previous) previous->OnActivate(0);
    if (window && !window->IsActive()) window->OnActivate(1);
    return previous;
}

int XWindow::OnEvent(unsigned int msg, uintptr_t wParam, intptr_t lParam) {
    return 1;
}

XWindow* XWindow::FindWindowByID(int id) {
    for (engine::Node* node : getChildren()) {
        if (node->getTag() != id) continue;
        // A node that is not a window may carry the same tag; the cast then gives null and the
        // search goes on.
        if (auto* window = dynamic_cast<XWindow*>(node)) return window;
    }
    return nullptr;
}

int XWindow::FindWindow(XWindow* window) {
    if (!window || window->getParent() != this) return -1;
    return window->getTag();
}

XWindow* XWindow::SetActiveWindow(XWindow* window) {
    XWindow* previous = m_pActiveWindow;
    if (window == previous) return previous;
    if (window && window->getParent() != this) return previous;
    m_pActiveWindow = window;
    // The previous child gets no OnActivate(0) here and keeps its XWT_ACTIVE bit; a child that
    // already has the bit is not activated again.
    if (window && !window->IsActive()) window->OnActivate(1);
    return previous;
}

XWindow* XWindow::GetActiveWindow() {
    return m_pActiveWindow;
}

void XWindow::SetWndTraits(uint32_t bits, int on) {
    if (on)
        m_dwTraits |= bits;
    else
        m_dwTraits &= ~bits;
}

void XWindow::registerScriptTapHandler(int handler) {
    unregisterScriptTapHandler();
    m_nScriptTapHandler = handler;
    engine::logPrint(engine::LogPriority::Debug, kTag, "window %d: tap handler %d registered", getTag(),
                     handler);
}

void XWindow::unregisterScriptTapHandler() {
    if (!m_nScriptTapHandler) return;
    // Without a script engine there is nothing to release the function from, and the number is
    // simply forgotten.
    if (engine::ScriptEngineProtocol* scripts = engine::ScriptEngineManager::instance().getScriptEngine())
        scripts->removeScriptHandler(m_nScriptTapHandler);
    engine::logPrint(engine::LogPriority::Debug, kTag, "window %d: tap handler %d removed", getTag(),
                     m_nScriptTapHandler);
    m_nScriptTapHandler = 0;
}
