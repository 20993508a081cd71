// The socket sink's states and reconnect timer (an engine schedule on the main thread).
#include "GameClient/net/CClientSocketSink.h"

#include "GameClient/net/ISocketManager.h"
#include "GameClient/shell/CGameParameter.h"
#include "GameClient/shell/CGlobalClient.h"
#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/platform/Scheduler.h"

// Tracks the connection through one pointer, null or aimed at one of the three member states, and
// hands received bytes to that state. Create has to run first, because the timer helpers do
// nothing while the scheduler is null. A failed connect drops the state and starts a repeating
// timer; OnTimer then makes the attempts, and a success resets the count and stops the timer.
CClientSocketSink g_ClientSocketSink;

CClientSocketSink::CClientSocketSink()
    : m_pScheduler(nullptr), m_pCurState(nullptr), m_bReconnecting(0), m_nReconnectCount(0) {}

// The scheduler outlives every sink (the director is never destroyed): a timer left behind would
// call a destroyed object.
CClientSocketSink::~CClientSocketSink() {
    __KillTimer(schedule_selector(CClientSocketSink::OnTimer));
}

bool CClientSocketSink::Create() {
    m_pScheduler = engine::Director::instance().getScheduler();
    // The results are not tested: CConnectState::Create returns false even after storing the sink.
    m_ConnectState.Create(this);
    m_CreateActorState.Create(this);
    m_RuningState.Create(this);
    return true;
}

void CClientSocketSink::OnRecv(char* data, int len) {
    // With no current state, as after a failed connect, the bytes are dropped.
    if (m_pCurState) m_pCurState->OnRecv(data, len);
}

void CClientSocketSink::OnConnectSuccess() {
    // Set directly, without the End and Start calls that TurnConnectState makes.
    m_pCurState = &m_ConnectState;
    m_nReconnectCount = 0;
    if (m_bReconnecting == 1) {
        __KillTimer(schedule_selector(CClientSocketSink::OnTimer));
        m_bReconnecting = 0;
    }
}

void CClientSocketSink::OnConnectFailed() {
    m_pCurState = nullptr;
    // The flag stays 1 for the whole series, so a failure reported by one of OnTimer's own
    // attempts does not schedule the timer again.
    if (m_bReconnecting == 0) {
        __SetTimer(schedule_selector(CClientSocketSink::OnTimer),
                   static_cast<float>(g_GameParameter.GetParameter().dwReConnectInterval));
        m_bReconnecting = 1;
    }
}

int CClientSocketSink::GetConnectStateID() {
    return m_pCurState ? m_pCurState->GetStateID() : 0;
}

bool CClientSocketSink::TurnConnectState(EN_CONNECT_STATE_TYPE state, char* data, int len) {
    // Asking for the state already current changes nothing, so its Start does not run twice.
    if (m_pCurState && m_pCurState->GetStateID() == state) return false;
    if (m_pCurState) m_pCurState->End();
    switch (state) {
        case EN_CONNECT_STATE_CONNECT:
            m_pCurState = &m_ConnectState;
            break;
        case EN_CONNECT_STATE_CREATEACTOR:
            m_pCurState = &m_CreateActorState;
            break;
        case EN_CONNECT_STATE_RUNING:
            m_pCurState = &m_RuningState;
            break;
        default:
            break;
    }
    if (m_pCurState) m_pCurState->Start(data, len);
    return true;
}

void CClientSocketSink::OnTimer(float dt) {
    ++m_nReconnectCount;
    ISocketManager* manager = g_GlobalClient.GetSocketManager();
    if (!manager) {
        __KillTimer(schedule_selector(CClientSocketSink::OnTimer));
        return;
    }
    const SGameParameter& settings = g_GameParameter.GetParameter();
    ENGINE_LOGI("net", "reconnect attempt %u of %u to %s:%u", m_nReconnectCount, settings.dwReConnectTimes,
                settings.szServerIP, settings.dwServerPort);
    // A success cancels the timer through OnConnectSuccess; a failure changes nothing here.
    manager->Connect(settings.szServerIP, static_cast<int>(settings.dwServerPort));
    // Tested after the attempt: a limit of 3 gives three attempts and the third tick removes the
    // timer, while a limit of 0 still gives one.
    if (m_nReconnectCount >= settings.dwReConnectTimes)
        __KillTimer(schedule_selector(CClientSocketSink::OnTimer));
}

void CClientSocketSink::__SetTimer(engine::SEL_SCHEDULE selector, float interval) {
    if (!m_pScheduler || !selector) return;
    m_pScheduler->scheduleSelector(selector, this, interval, engine::kRepeatForever, 0.0f, false);
}

void CClientSocketSink::__KillTimer(engine::SEL_SCHEDULE selector) {
    if (!m_pScheduler || !selector) return;
    m_pScheduler->unscheduleSelector(selector, this);
}

void CClientSocketSink::resetForTests() {
    __KillTimer(schedule_selector(CClientSocketSink::OnTimer));
    m_pCurState = nullptr;
    m_bReconnecting = 0;
    m_nReconnectCount = 0;
}
