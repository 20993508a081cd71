// CLoginUCWnd: window 801, the channel login screen. Once built it starts the publisher platform's
// login; a touch that ends on it starts the login again while nobody is logged in (the user
// dismissed the platform's screen or the login failed). Main thread only.
#pragma once

#include "GameClient/ui/XMainWnd.h"

class CLoginUCWnd : public XMainWnd {
public:
    CLoginUCWnd() = default;
    ~CLoginUCWnd() override;
    // The window manager's factory for window 801 (not yet built or autoreleased).
    static XMainWnd* createScreen();

    // Builds the screen from its layout element (XMainWnd::Create), then runs init().
    bool Create(CWndSysHelper* helper, XDesktop* parent, TiXmlElement* element) override;
    // Starts the platform login.
    bool init() override;

    void menuSdkInit() {}
    // The platform login (login(false)) when the platform is ready.
    void menuSdkLogin();

    // Touches that begin or move on the screen are claimed; one that ends on it retries the login
    // while no user is logged in. The screen's widgets still get their touches first.
    bool OnTouchBegan(engine::Touch* touch, engine::Event* event) override;
    bool OnTouchMove(engine::Touch* touch, engine::Event* event) override;
    bool OnTouchEnded(engine::Touch* touch, engine::Event* event) override;
};
