// One state of the game connection, as held by the socket sink.
#pragma once

#include "engine/base/Ref.h"

class IClientSocketSink;

class IConnectState : public engine::Ref {
public:
    // Remembers the sink (not owned).
    virtual bool Create(IClientSocketSink* sink) = 0;
    // The state's EN_CONNECT_STATE_TYPE value.
    virtual int GetStateID() = 0;
    virtual void OnRecv(char* data, int len) = 0;
    // Entering the state, with the data that caused it.
    virtual void Start(char* data, int len) = 0;
    // Leaving the state.
    virtual void End() = 0;
};
