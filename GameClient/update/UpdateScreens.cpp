// Registration of the update subsystem's native screens (see the header).
#include "GameClient/update/UpdateScreens.h"

#include "GameClient/ui/CWndMgr.h"
#include "GameClient/ui/WindowConstants.h"
#include "GameClient/update/CLoginWnd.h"
#include "GameClient/update/CPromptWnd.h"

void registerUpdateScreens() {
    CWndMgr::RegisterScreen(WND_UPDATE, &CLoginWnd::createScreen);
    CWndMgr::RegisterScreen(WND_PROMPT, &CPromptWnd::createScreen);
}
