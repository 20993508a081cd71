// XMainWnd: the screen's touch handling with its script touch handler, the touch-forever flag, the
// main-window building protocol and the release of the screen's textures and sprite frames.
#include "GameClient/ui/XMainWnd.h"

#include <tinyxml.h>

#include "GameClient/ui/CMyTouchScriptHandlerEntry.h"
#include "GameClient/ui/CWndSysHelper.h"
#include "GameClient/ui/WindowScriptSupport.h"
#include "GameClient/ui/XDesktop.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/input/Touch.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/TextureCache.h"

namespace {
const char* const kTag = "ui";
}  // namespace

XMainWnd::XMainWnd() {
    // Screens made by scripts belong to the scene graph once added; native screens are handed to
    // the pool by the window manager.
    if (hasScriptEngineAtCreation()) autorelease();
}

XMainWnd* XMainWnd::create() {
    auto* window = new XMainWnd();
    window->autoreleaseUnlessScriptEngineAtCreation();
    return window;
}

XMainWnd::~XMainWnd() {
    engine::logPrint(engine::LogPriority::Debug, kTag,
                     "~XMainWnd()_______________________________________%d,m_uReference = %d", getTag(),
                     static_cast<int>(referenceCount()));
    m_pActiveWindow = nullptr;
    unregisterScriptTouchHandler();
    // The screen's pictures go with it: its widgets first, then its frames, then every texture
    // nothing uses any more.
    removeAllChildrenWithCleanup(true);
    if (!m_strPlistName.empty())
        engine::SpriteFrameCache::instance().removeSpriteFramesFromFile(m_strPlistName.c_str());
    engine::TextureCache::instance().removeUnusedTextures();
}

bool XMainWnd::Create(CWndSysHelper* helper, XDesktop* parent, TiXmlElement* element) {
    if (!helper || !parent || !element) return false;
    parent->addChild(this);
    helper->CreateMainWndProperty(this, element);
    for (TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
        if (!helper->CreateXWindow(this, child)) return false;
    return true;
}

void XMainWnd::removeFromParentAndCleanup(bool cleanup) {
    engine::RefPtr<XMainWnd> self(this);
    removeAllChildrenWithCleanup(true);
    XWindow::removeFromParentAndCleanup(cleanup);
    XDesktop* desktop = XDesktop::GetInstance();
    if (desktop && desktop->GetActiveWindow() == this) desktop->SetActiveWindow(nullptr);
}

void XMainWnd::removeChild(engine::Node* child, bool cleanup) {
    if (!child) return;
    XWindow::removeChild(child, cleanup);
}

int XMainWnd::GetWindowType() {
    return WT_MAINWND;
}

void XMainWnd::OnActivate(int on) {}

bool XMainWnd::OnTouchBegan(engine::Touch* touch, engine::Event* event) {
    if (!touch) return false;  // a null touch (from a script) is ignored
    engine::RefPtr<XMainWnd> self(this);
    SetActiveWindow(GetChildWindowFromPoint(touch->getLocation()));
    if (hasScriptEngineAtCreation()) excuteScriptTouchHandler(engine::kTouchBegan, touch);
    return __TouchActive(&XWindow::OnTouchBegan, touch, event);
}

bool XMainWnd::OnTouchMove(engine::Touch* touch, engine::Event* event) {
    if (!touch) return false;  // a null touch (from a script) is ignored
    engine::RefPtr<XMainWnd> self(this);
    engine::RefPtr<XWindow> under(GetChildWindowFromPoint(touch->getLocation()));
    if (hasScriptEngineAtCreation()) excuteScriptTouchHandler(engine::kTouchMoved, touch);
    __MoveActive(under.get(), touch, event);
    return false;
}

bool XMainWnd::OnTouchEnded(engine::Touch* touch, engine::Event* event) {
    if (!touch) return false;  // a null touch (from a script) is ignored
    engine::RefPtr<XMainWnd> self(this);
    if (hasScriptEngineAtCreation()) excuteScriptTouchHandler(engine::kTouchEnded, touch);
    // Seen only as the touch-forever window: the children were not part of this gesture.
    XDesktop* desktop = XDesktop::GetInstance();
    if (desktop && desktop->GetActiveWindow() != this) return false;
    return __TouchActive(&XWindow::OnTouchEnded, touch, event);
}

bool XMainWnd::OnTouchCancelled(engine::Touch* touch, engine::Event* event) {
    if (!touch) return false;  // a null touch (from a script) is ignored
    return __TouchActive(&XWindow::OnTouchCancelled, touch, event);
}

XWindow* XMainWnd::SetActiveWindow(XWindow* window) {
    return __SetActiveChild(window);
}

XWindow* XMainWnd::GetActiveWindow() {
    return m_pActiveWindow;
}

void XMainWnd::registerScriptTouchHandler(int handler, bool isMultiTouches, int priority,
                                          bool swallowsTouches) {
    unregisterScriptTouchHandler();
    m_pScriptTouchHandlerEntry =
        CMyTouchScriptHandlerEntry::create(handler, isMultiTouches, priority, swallowsTouches);
    m_pScriptTouchHandlerEntry->retain();
}

void XMainWnd::unregisterScriptTouchHandler() {
    if (!m_pScriptTouchHandlerEntry) return;
    CMyTouchScriptHandlerEntry* entry = m_pScriptTouchHandlerEntry;
    m_pScriptTouchHandlerEntry = nullptr;
    entry->release();
}

int XMainWnd::excuteScriptTouchHandler(int eventType, engine::Touch* touch) {
    return WindowScriptSupport::executeXWindowTouchEvent(this, eventType, touch);
}
