// The create-actor state: entering it hides the login window (100) and shows the actor window (101).
#include "GameClient/net/CCreateActorState.h"

#include "GameClient/shell/CGlobalClient.h"

bool CCreateActorState::Create(IClientSocketSink* sink) {
    m_pSink = sink;
    return sink != nullptr;
}

void CCreateActorState::Start(char* data, int len) {
    IWndMgr* windows = g_GlobalClient.GetWndMgr();
    windows->ShowWnd(100, 0);
    windows->ShowWnd(101, 1);
}
