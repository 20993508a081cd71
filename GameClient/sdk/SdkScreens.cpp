// Registration of the publisher platform's native screen (see the header).
#include "GameClient/sdk/SdkScreens.h"

#include "GameClient/sdk/CLoginUCWnd.h"
#include "GameClient/ui/CWndMgr.h"
#include "GameClient/ui/WindowConstants.h"

void registerSdkScreens() {
    CWndMgr::RegisterScreen(WND_LOGIN_UC, &CLoginUCWnd::createScreen);
}
