// Create-actor state: starting it swaps the login window (100) for the actor window (101).
#pragma once

#include "GameClient/net/IConnectState.h"

class CCreateActorState : public IConnectState {
public:
    CCreateActorState() = default;
    // Stores the sink (not owned); true when it is not null.
    bool Create(IClientSocketSink* sink) override;
    // EN_CONNECT_STATE_TYPE value 2.
    int GetStateID() override { return 2; }
    void OnRecv(char* data, int len) override {}
    void Start(char* data, int len) override;
    void End() override {}

private:
    IClientSocketSink* m_pSink = nullptr;
};
