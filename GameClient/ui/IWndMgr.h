// IWndMgr: the window manager's interface (the global client owns the one CWndMgr): create the
// desktop, create native screens by id from the layout file, and show, close and forward events to
// the desktop's screens by id.
#pragma once

#include <cstdint>

#include "engine/base/Ref.h"

class XDesktop;
class XMainWnd;

class IWndMgr : public engine::Ref {
public:
    // A new current desktop (XDesktop::Create()).
    virtual XDesktop* CreateDesktop() = 0;
    // The native screen `id` built from the layout file; the open one when it is already open;
    // null when it cannot be built.
    virtual XMainWnd* CreateWnd(unsigned int id) = 0;
    // The current desktop.
    virtual XDesktop* GetDesktop() = 0;
    // Closes the desktop's screen `id`: 1 when there was one, else 0.
    virtual int CloseWnd(unsigned int id) = 0;
    virtual int OnMessage(unsigned int msg, uintptr_t wParam, intptr_t lParam) = 0;
    // Calls OnEvent(msg, wParam, lParam) on the desktop's screen `id` when it is open. wParam and
    // lParam are pointer-sized so a text can travel in them.
    virtual void OnEvent(unsigned int id, unsigned int msg, uintptr_t wParam, intptr_t lParam) = 0;
    // Shows or hides the desktop's screen `id`; always 0.
    virtual int ShowWnd(unsigned int id, int show) = 0;
    virtual bool IsWindowOpened(unsigned int id) = 0;

protected:
    IWndMgr() = default;
};
