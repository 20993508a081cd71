// Running state: the game is on.
#pragma once

#include "GameClient/net/IConnectState.h"

class CRuningState : public IConnectState {
public:
    CRuningState() = default;
    // Stores the sink (not owned); true when it is not null.
    bool Create(IClientSocketSink* sink) override;
    // EN_CONNECT_STATE_TYPE value 3.
    int GetStateID() override { return 3; }
    void OnRecv(char* data, int len) override {}
    void Start(char* data, int len) override;
    void End() override {}

private:
    IClientSocketSink* m_pSink = nullptr;
};
