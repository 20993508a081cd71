// Connect state: the connection is up, nothing else to do.
#pragma once

#include "GameClient/net/IConnectState.h"

class CConnectState : public IConnectState {
public:
    CConnectState() = default;
    // Stores the sink (not owned); always false.
    bool Create(IClientSocketSink* sink) override;
    // EN_CONNECT_STATE_TYPE value 1.
    int GetStateID() override { return 1; }
    void OnRecv(char* data, int len) override {}
    void Start(char* data, int len) override;
    void End() override {}

private:
    IClientSocketSink* m_pSink = nullptr;
};
