// XMainWnd: one screen, a direct child of the desktop holding the widgets built from one main-window
// element of the layout file. It can carry a script touch handler that sees every touch of the
// gesture it receives, can ask the desktop for every touch (touch forever), and owns the sprite
// frames of its layout's frame-list file, which it removes again when it is destroyed. The native
// screens and the scripts' screens derive from it. Main thread only.
#pragma once

#include <string>

#include "GameClient/ui/XWindow.h"

class CMyTouchScriptHandlerEntry;
class CWndSysHelper;
class TiXmlElement;
class XDesktop;

class XMainWnd : public XWindow {
public:
    // A screen with no handler. Made while a script engine exists, it hands itself to the
    // autorelease pool (scripts' screens are then owned by the scene graph once added); native
    // screens are autoreleased by the window manager.
    XMainWnd();
    // Logs its tag and reference count; on the last release also forgets its active child and
    // handler, drops unused textures and removes its frame list's sprite frames.
    ~XMainWnd() override;
    // A new autoreleased screen.
    static XMainWnd* create();

    // Builds the screen from its layout element: adds it to `parent`, applies the element's
    // main-window attributes and creates every child element. False (the screen abandoned, what was
    // built left in place) when `element` or `parent` is missing or a child cannot be created.
    // Native screens override it to bind their widgets after building.
    virtual bool Create(CWndSysHelper* helper, XDesktop* parent, TiXmlElement* element);
    // Whether the screen must not be closed and made again now (*why says why, for the user).
    virtual bool isBusy(std::string* /*why*/) const { return false; }

    // Node overrides.
    // Removes the children (with cleanup), detaches from the parent, and clears the desktop's
    // active window when it is this one.
    void removeFromParentAndCleanup(bool cleanup) override;
    // Forgets the active child when it is `child`; null is ignored.
    void removeChild(engine::Node* child, bool cleanup) override;

    // Window overrides.
    int GetWindowType() override;      // WT_MAINWND
    void OnActivate(int on) override;  // nothing
    bool OnTouchBegan(engine::Touch* touch, engine::Event* event) override;
    bool OnTouchMove(engine::Touch* touch, engine::Event* event) override;
    bool OnTouchEnded(engine::Touch* touch, engine::Event* event) override;
    bool OnTouchCancelled(engine::Touch* touch, engine::Event* event) override;
    // Like XWindow's, but a main window is never made the active child, and the previous active
    // child gets OnActivate(0).
    XWindow* SetActiveWindow(XWindow* window) override;
    XWindow* GetActiveWindow() override;

    // Script touch handler: replaces (and releases) the previous one.
    virtual void registerScriptTouchHandler(int handler, bool isMultiTouches = false, int priority = 0,
                                            bool swallowsTouches = false);
    virtual void unregisterScriptTouchHandler();
    CMyTouchScriptHandlerEntry* getScriptTouchHandlerEntry() { return m_pScriptTouchHandlerEntry; }
    // Runs the script touch handler for event type 0 began, 1 moved, 2 ended, 3 cancelled.
    int excuteScriptTouchHandler(int eventType, engine::Touch* touch);

    // The sprite-frame list loaded for this screen (the builder sets it).
    void SetPlistName(const std::string& name) { m_strPlistName = name; }
    const std::string& GetPlistName() const { return m_strPlistName; }

    void setTouchForever(bool forever) { m_bTouchForever = forever; }
    bool getTouchForever() const { return m_bTouchForever; }

protected:
    std::string m_strPlistName;
    CMyTouchScriptHandlerEntry* m_pScriptTouchHandlerEntry = nullptr;  // retained
    bool m_bTouchForever = false;
};
