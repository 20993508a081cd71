// The running state keeps only its sink.
#include "GameClient/net/CRuningState.h"

bool CRuningState::Create(IClientSocketSink* sink) {
    m_pSink = sink;
    return sink != nullptr;
}

void CRuningState::Start(char* data, int len) {}
