// The connect state keeps only its sink.
#include "GameClient/net/CConnectState.h"

// Reports 0 (false) whatever the sink; callers do not test it.
bool CConnectState::Create(IClientSocketSink* sink) {
    m_pSink = sink;
    return false;
}

void CConnectState::Start(char* data, int len) {}
