// CWndMgr: the window manager. Native screens (update, prompt, channel login) are created by id from
// the layout file "download/window.xml" through a table of factories; the scripts create the rest
// themselves. A member of the global client, so it is never released through its count.
#pragma once

#include <string>
#include <vector>

#include "GameClient/ui/IWndMgr.h"

class CWndMgr : public IWndMgr {
public:
    // Makes a native screen object (not yet built or autoreleased).
    using ScreenFactory = XMainWnd* (*)();

    CWndMgr() = default;
    ~CWndMgr() override = default;

    // True when the layout file loads (it is not kept).
    bool Create();

    XDesktop* CreateDesktop() override;
    // Loads the layout file, returns the open screen `id` when there is one, else makes the native
    // screen for `id`, builds it from its element and hands it to the autorelease pool (the desktop
    // owns it). When the file found first (a downloaded one) lacks the screen, holds it cut short
    // by a syntax error, or cannot be read at all, the screen is built from the next copy of the
    // file along the search paths (the packaged one), with a log line. Null when no copy of the
    // file loads, there is no desktop, the id has no native screen ("unknown window id is %d"), or
    // building fails.
    XMainWnd* CreateWnd(unsigned int id) override;
    XDesktop* GetDesktop() override;
    int CloseWnd(unsigned int id) override;
    int OnMessage(unsigned int msg, uintptr_t wParam, intptr_t lParam) override { return 0; }
    void OnEvent(unsigned int id, unsigned int msg, uintptr_t wParam, intptr_t lParam) override;
    int ShowWnd(unsigned int id, int show) override;
    bool IsWindowOpened(unsigned int id) override { return false; }

    // The factory of native screen `id`: those the subsystems registered, then those added with
    // AddScreenFactory. Null when none.
    static ScreenFactory FindScreenFactory(unsigned int id);
    // A subsystem's native screen, registered at start-up before any screen opens (the update
    // window and prompt, the channel login window). Registering an id again replaces its factory.
    static void RegisterScreen(unsigned int id, ScreenFactory factory);
    // Adds (or, with null, removes) a native screen for an id no subsystem registered (tools and
    // tests). Registered ids cannot be replaced.
    static void AddScreenFactory(unsigned int id, ScreenFactory factory);

    // The layout file's name.
    static const char* const kLayoutFile;
    // Full paths of the copies of the layout file along the search paths, in lookup order (the one
    // LoadXmlFile reads first); a file reached through two search paths is listed once.
    static std::vector<std::string> LayoutFileCopies();

private:
    XMainWnd* __FindScreen(unsigned int id);
};
