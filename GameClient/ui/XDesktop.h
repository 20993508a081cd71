// XDesktop: the root of the window system. One layer (the current one is XDesktop::m_pDesktop)
// whose children are the main windows (screens). It scales the 1280 x 720 design space to the
// visible area, takes every touch from the engine's touch dispatcher as a targeted, non-swallowing
// delegate at priority -128, and passes it to the active main window (the one the gesture began on)
// and to a touch-forever main window when one exists. Main thread only.
#pragma once

#include <cstdarg>
#include <vector>

#include "GameClient/ui/WindowConstants.h"
#include "engine/scene/Layer.h"

class XMainWnd;
class XWindow;

class XDesktop : public engine::Layer {
public:
    // Makes a new desktop the current one (autoreleased; the scene that shows it owns it). The
    // previous desktop's script keypad handler is unregistered; the desktop itself lives on until
    // its owner releases it. Content size comes from g_GameParameter's desktop size.
    static XDesktop* Create();
    // The current desktop; null before the first Create() or once it has been destroyed.
    static XDesktop* GetInstance();
    // The current desktop (not retained).
    static XDesktop* m_pDesktop;

    // An initialised desktop (scaled, touch enabled) that is not the current one; Create() is the
    // normal way to make one.
    XDesktop();
    ~XDesktop() override;

    // Only main windows (IsMainWindow()) are added; anything else is ignored silently.
    void addChild(engine::Node* child) override;
    void addChild(engine::Node* child, int zOrder) override;
    void addChild(engine::Node* child, int zOrder, int tag) override;
    // Clears the active window first when it is `child`; null is ignored.
    void removeChild(engine::Node* child, bool cleanup) override;
    // Forgets the active window, then removes every child.
    void removeAllChildrenWithCleanup(bool cleanup) override;
    // The child with that tag when it is an XMainWnd (or derived); null otherwise.
    engine::Node* getChildByTag(int tag) override;

    // Makes `window` (a main window, or null to clear) the active one; the previous one gets
    // OnActivate(0), the new one OnActivate(1) unless it is already active. Returns the previous.
    XWindow* SetActiveWindow(XWindow* window);
    XWindow* GetActiveWindow() { return m_pActiveWindow; }
    // Changes the desktop's priority in the touch dispatcher.
    void SetHandlerPriority(int priority);
    // en_Desktop_StateWaiting or en_Desktop_StateTrackingTouch.
    int GetState() const { return m_nState; }

    // Layer overrides.
    void registerWithTouchDispatcher() override;
    void onEnter() override;
    // Returns to waiting and forgets the active window, then the layer's exit.
    void onExit() override;
    // The node's cleanup, then the desktop detaches itself from its parent (without cleanup).
    void cleanup() override;
    void removeFromParentAndCleanup(bool cleanup) override;

    // Touch callbacks of the dispatcher (targeted registration).
    bool touchBegan(engine::Touch* touch, engine::Event* event) override;
    void touchMoved(engine::Touch* touch, engine::Event* event) override;
    void touchEnded(engine::Touch* touch, engine::Event* event) override;
    void touchCancelled(engine::Touch* touch, engine::Event* event) override;

    // Layout of every child node, for scripts. Positions are in the desktop's space around its
    // origin; the row and column forms use the director's window size.
    void AlignItemsVertically();
    void AlignItemsVerticallyWithPadding(float padding);
    void AlignItemsHorizontally();
    void AlignItemsHorizontallyWithPadding(float padding);
    // Rows of children: the number of items in each row, ended by 0.
    void AlignItemsInColumns(unsigned int columns, ...);
    void AlignItemsInColumnsWithArgs(unsigned int columns, va_list args);
    void AlignItemsInColumnsWithArray(const std::vector<unsigned int>& rows);
    // Columns of children: the number of items in each column, ended by 0.
    void AlignItemsInRows(unsigned int rows, ...);
    void AlignItemsInRowsWithArgs(unsigned int rows, va_list args);
    void AlignItemsInRowsWithArray(const std::vector<unsigned int>& columns);
    // Script forms: up to eight counts, the list ending at the first 0.
    void AlignItemsInColumnsList(unsigned int c1, unsigned int c2 = 0, unsigned int c3 = 0,
                                 unsigned int c4 = 0, unsigned int c5 = 0, unsigned int c6 = 0,
                                 unsigned int c7 = 0, unsigned int c8 = 0);
    void AlignItemsInRowsList(unsigned int r1, unsigned int r2 = 0, unsigned int r3 = 0, unsigned int r4 = 0,
                              unsigned int r5 = 0, unsigned int r6 = 0, unsigned int r7 = 0,
                              unsigned int r8 = 0);

protected:
    bool init() override;

private:
    // The main window under the touch: the topmost visible, enabled one whose rectangle holds the
    // touch and that is not see-through there.
    XWindow* __ItemForTouch(engine::Touch* touch);
    // The topmost visible XMainWnd that asked for every touch.
    XMainWnd* __windowForTouch();
    bool __IsDeskChild(engine::Node* child);

    int32_t m_nState = en_Desktop_StateWaiting;
    XWindow* m_pActiveWindow = nullptr;  // weak; windows clear it when they go
};
