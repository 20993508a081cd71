// Window 801: starts the platform login when built and again on a touch while logged out.
#include "GameClient/sdk/CLoginUCWnd.h"

#include "GameClient/sdk/VLSdk.h"
#include "GameClient/sdk/VelmorSdk.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"

namespace {
const char* const kTag = "sdk";
}  // namespace

CLoginUCWnd::~CLoginUCWnd() = default;

XMainWnd* CLoginUCWnd::createScreen() {
    return new CLoginUCWnd();
}

bool CLoginUCWnd::Create(CWndSysHelper* helper, XDesktop* parent, TiXmlElement* element) {
    // A failed build stops here, so the platform login never starts for a screen that was not
    // created.
    if (!XMainWnd::Create(helper, parent, element)) return false;
    return init();
}

// Succeeds even when menuSdkLogin does nothing, so the window still opens and a later touch can
// start the login.
bool CLoginUCWnd::init() {
    ENGINE_LOGI(kTag, " CLoginUCWnd::init()_____________________________________");
    menuSdkLogin();
    return true;
}

void CLoginUCWnd::menuSdkLogin() {
    ENGINE_LOGI(kTag, " CLoginUCWnd::menuSdkLogin()_____________________________________2");
    // Before the platform is ready the request is dropped, not queued; the next touch that ends
    // here asks again.
    if (!VLSdk::s_inited) return;
    velmorasdk::VelmorSdk::login(false);
    ENGINE_LOGI(kTag, " CLoginUCWnd::menuSdkLogin()_____________________________________3");
}

bool CLoginUCWnd::OnTouchBegan(engine::Touch* touch, engine::Event* event) {
    if (!touch) return false;
    XMainWnd::OnTouchBegan(touch, event);
    return true;
}

bool CLoginUCWnd::OnTouchMove(engine::Touch* touch, engine::Event* event) {
    if (!touch) return false;
    XMainWnd::OnTouchMove(touch, event);
    return true;
}

bool CLoginUCWnd::OnTouchEnded(engine::Touch* touch, engine::Event* event) {
    if (!touch) return false;
    // Holds a reference for the whole call, since the base handler may lead to this window being
    // released while it is still needed below.
    engine::RefPtr<CLoginUCWnd> self(this);
    bool handled = XMainWnd::OnTouchEnded(touch, event);
    // Read after the base handler, so a login state changed by that handler is respected.
    if (!VLSdk::s_logined) menuSdkLogin();
    return handled;
}
