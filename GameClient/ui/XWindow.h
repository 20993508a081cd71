// XWindow: the base of every window. A scene-graph node with a caption, a background image, a
// rectangle (position = origin, content size = size), trait bits, an active child that receives the
// gesture in progress, a native click callback and a script tap handler. Windows form trees; the
// children that are windows take part in hit-testing and touch forwarding. The node's tag is the
// window id. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "GameClient/ui/WindowConstants.h"
#include "engine/math/Rect.h"
#include "engine/scene/Node.h"

namespace engine {
class Event;
class Renderer;
class Sprite;
class Touch;
}  // namespace engine

class XWindow;

// Native click callback: a member function of the click target taking the clicked window.
typedef void (engine::Ref::*XWindowClickHandler)(XWindow* sender);
#define xwindow_click_selector(SELECTOR) static_cast<XWindowClickHandler>(&SELECTOR)

class XWindow : public engine::Node {
public:
    // An empty, enabled window.
    XWindow();
    // An empty window with no trait bit set (disabled); added to `parent` (z 0) when not null.
    explicit XWindow(XWindow* parent);
    // Clears the desktop's active window when it is this one, unregisters the tap handler and
    // removes the children with cleanup.
    ~XWindow() override;
    // A new autoreleased enabled window.
    static XWindow* create();

    // Node overrides.
    void removeFromParentAndCleanup(bool cleanup) override;
    void cleanup() override;
    // The active child is forgotten when it is removed.
    void removeChild(engine::Node* child, bool cleanup) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    // The border outline when showBorder(true); nothing else.
    void draw(engine::Renderer* renderer, const engine::AffineTransform& nodeToWorld) override;

    // Position = rect.origin, content size = rect.size; the background image is re-centred.
    virtual void SetWindowPos(const engine::Rect& rect);
    // (position - anchor * size, size), in the parent's coordinates.
    virtual engine::Rect GetWindowRect();
    // Replaces the background image: the old one is removed with cleanup, `sprite` becomes a child
    // (z 0) placed at half its size, so a centred-anchor sprite has its lower-left corner at the
    // window's origin. Returns the new image; null when `sprite` already is the image; the current
    // image (unchanged) when `sprite` is null (an image is never removed this way).
    virtual engine::Sprite* SetBackGroundBitmap(engine::Sprite* sprite);
    virtual engine::Sprite* GetBackGroundBitmap();
    // Stores a copy of the caption; null is ignored.
    virtual void SetWindowText(const char* text);
    virtual const char* GetWindowText();
    // WT_WINDOW for the base class.
    virtual int GetWindowType();
    // False (opaque) unless setTrans(true); then true where no child window is hit, or the hit
    // child's answer. `point` in scene coordinates.
    virtual bool IsTransparent(const engine::Point& point);
    // The topmost enabled, visible child window whose (0, 0, width, height) holds `point` (scene
    // coordinates, edges included) and that is not transparent there; null when none.
    virtual XWindow* GetChildWindowFromPoint(const engine::Point& point);
    // Set in getNodeKinds() of every window: hit-testing tells windows apart without dynamic_cast.
    static constexpr uint32_t kWindowNodeKind = 1u << 0;
    // The same choice among `parent`'s children, with the point already in `parent`'s node space
    // (`local`) and in scene coordinates (`world`, for the children's transparency).
    static XWindow* __ChildWindowFromLocalPoint(engine::Node* parent, const engine::Point& local,
                                                const engine::Point& world);
    // Sets or clears XWT_ACTIVE.
    virtual void OnActivate(int on);
    // Touch handling of a plain window (see XWindow.cpp); the desktop and parents call these.
    virtual bool OnTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual bool OnTouchMove(engine::Touch* touch, engine::Event* event);
    virtual bool OnTouchEnded(engine::Touch* touch, engine::Event* event);
    virtual bool OnTouchCancelled(engine::Touch* touch, engine::Event* event);
    // A message from the window manager; `wParam` and `lParam` are pointer-sized so a text can
    // travel in them. Base: does nothing, returns 1.
    virtual int OnEvent(unsigned int msg, uintptr_t wParam, intptr_t lParam);
    // The first direct child window with tag `id`; null when none (no recursion).
    virtual XWindow* FindWindowByID(int id);
    // `window`'s tag when it is a direct child, else -1.
    virtual int FindWindow(XWindow* window);
    // Makes `window` (a direct child, or null to clear) the active child and activates it; returns
    // the previous active child. A window that is not a child changes nothing.
    virtual XWindow* SetActiveWindow(XWindow* window);
    virtual XWindow* GetActiveWindow();

    // Type queries.
    bool IsMainWindow() { return GetWindowType() == WT_MAINWND; }
    bool IsDesktop() { return false; }
    bool IsControl() { return false; }
    XWindow* GetMainWnd() { return nullptr; }
    int retainCount() const { return static_cast<int>(referenceCount()); }

    // Trait bits: sets `bits` when `on` is not 0, clears them otherwise.
    void SetWndTraits(uint32_t bits, int on);
    uint32_t GetWndTraits() const { return m_dwTraits; }
    bool IsEnabled() const { return (m_dwTraits & XWT_ENABLED) != 0; }
    bool IsMask() const { return (m_dwTraits & XWT_MASK) != 0; }
    bool IsMovable() const { return (m_dwTraits & XWT_MOVABLE) != 0; }
    bool IsActive() const { return (m_dwTraits & XWT_ACTIVE) != 0; }

    void showBorder(bool show) { m_bShowBorder = show; }
    bool isShowBorder() const { return m_bShowBorder; }
    void setTrans(bool trans) { m_bTrans = trans; }
    bool isTrans() const { return m_bTrans; }

    // Script tap handler (a script function reference; 0 = none). Registering replaces (and
    // releases) the previous one; both operations log the handler number.
    void registerScriptTapHandler(int handler);
    void unregisterScriptTapHandler();
    int getScriptTapHandler() const { return m_nScriptTapHandler; }
    // Hands the handler over without releasing it (a screen rebuilt in place moves it to the new
    // widget of the same id); 0 when none.
    int detachScriptTapHandler() {
        int handler = m_nScriptTapHandler;
        m_nScriptTapHandler = 0;
        return handler;
    }

    // True when a script engine existed when this window was constructed (the node's script type):
    // only such windows run their script handlers.
    bool hasScriptEngineAtCreation() const { return getScriptType() != engine::kScriptTypeNone; }
    // Screens made under a script engine are handed to the pool by their constructor; every other
    // window's creator hands its reference over with this.
    void autoreleaseUnlessScriptEngineAtCreation() {
        if (!hasScriptEngineAtCreation()) autorelease();
    }

    // Native click callback: called as (m_pClickTarget->*m_pfnClickHandler)(this) on a tap (and
    // on cancel). The target is not retained; whoever sets it clears it before the target dies.
    engine::Ref* m_pClickTarget = nullptr;
    XWindowClickHandler m_pfnClickHandler = nullptr;
    void SetClickHandler(engine::Ref* target, XWindowClickHandler handler) {
        m_pClickTarget = target;
        m_pfnClickHandler = handler;
    }

protected:
    // Calls the click handler when a target and a handler are set; true when it was called.
    bool __CallClickHandler();
    // Forgets the active child or the background image when it is `node` (it is leaving).
    void __ForgetActive(engine::Node* node);
    // The active-child routing of windows that hand a gesture to the child it began on. Calls
    // `handler` of the active child, kept alive meanwhile; false when there is no active child.
    bool __TouchActive(bool (XWindow::*handler)(engine::Touch*, engine::Event*), engine::Touch* touch,
                       engine::Event* event);
    // A move with `under` below the finger: the active child gets it, and when the finger slid off
    // it (`under` is another window or none) that was its last move of the gesture.
    void __MoveActive(XWindow* under, engine::Touch* touch, engine::Event* event);
    // A screen's SetActiveWindow: a direct child that is no main window becomes the active one,
    // the previous one is deactivated. Returns the previous active child.
    XWindow* __SetActiveChild(XWindow* window);

    std::string m_strWindowText;
    engine::Sprite* m_pBackGroundBitmap = nullptr;  // a child; not separately retained
    XWindow* m_pActiveWindow = nullptr;             // weak: a child, cleared when it leaves
    uint32_t m_dwTraits = XWT_ENABLED;
    int32_t m_nScriptTapHandler = 0;
    bool m_bShowBorder = false;
    bool m_bTrans = false;
};
