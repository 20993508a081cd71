// Receiver of the game connection's events (connect results) and holder of the connection state.
#pragma once

#include "engine/base/Ref.h"

// Ids of the connection states (the values GetStateID returns).
enum EN_CONNECT_STATE_TYPE {
    EN_CONNECT_STATE_NONE = 0,
    EN_CONNECT_STATE_CONNECT = 1,
    EN_CONNECT_STATE_CREATEACTOR = 2,
    EN_CONNECT_STATE_RUNING = 3,
};

class IClientSocketSink : public engine::Ref {
public:
    // A chunk of received bytes for the current state (no caller routes messages here).
    virtual void OnRecv(char* data, int len) = 0;
    // Called on the main thread right after a successful connect.
    virtual void OnConnectSuccess() = 0;
    // Called on the main thread right after a failed connect.
    virtual void OnConnectFailed() = 0;
    // Id of the current state, 0 when there is none.
    virtual int GetConnectStateID() = 0;
    // Ends the current state and starts `state` with (data, len); false when it is already current.
    virtual bool TurnConnectState(EN_CONNECT_STATE_TYPE state, char* data, int len) = 0;
};
