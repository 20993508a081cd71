// The one socket sink (g_ClientSocketSink): keeps the current connection state and, after a failed
// connect, retries the connection on a timer with g_GameParameter's host, port, attempt limit and
// interval. Main thread only (the socket manager calls it from Connect).
#pragma once

#include "GameClient/net/CConnectState.h"
#include "GameClient/net/CCreateActorState.h"
#include "GameClient/net/CRuningState.h"
#include "GameClient/net/IClientSocketSink.h"
#include "engine/base/Selectors.h"

namespace engine {
class Scheduler;
}

class CClientSocketSink : public IClientSocketSink {
public:
    CClientSocketSink();
    // Removes the reconnect timer when it is still set.
    ~CClientSocketSink() override;

    // Takes the director's scheduler and creates the three states; true.
    bool Create();
    void OnRecv(char* data, int len) override;
    // Connect state current; attempt count 0; a running reconnect timer is cancelled.
    void OnConnectSuccess() override;
    // No current state; starts the reconnect timer unless a series was already started.
    void OnConnectFailed() override;
    int GetConnectStateID() override;
    bool TurnConnectState(EN_CONNECT_STATE_TYPE state, char* data, int len) override;
    // The reconnect tick: one Connect attempt; the timer is removed at the attempt limit.
    void OnTimer(float dt);

    // Attempts since the last success.
    unsigned int GetReconnectCount() const { return m_nReconnectCount; }
    // True from a failed connect until the next success (also once the attempts are used up).
    bool IsReconnecting() const { return m_bReconnecting != 0; }
    // Test hook: back to the state of a fresh start (timer removed, no state, counts 0).
    void resetForTests();

private:
    void __SetTimer(engine::SEL_SCHEDULE selector, float interval);
    void __KillTimer(engine::SEL_SCHEDULE selector);

    engine::Scheduler* m_pScheduler;
    IConnectState* m_pCurState;
    CConnectState m_ConnectState;
    CCreateActorState m_CreateActorState;
    CRuningState m_RuningState;
    int32_t m_bReconnecting;
    uint32_t m_nReconnectCount;
};

extern CClientSocketSink g_ClientSocketSink;
