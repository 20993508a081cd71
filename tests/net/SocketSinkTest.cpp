// The socket sink: connection states and the reconnect timer, driven by fixed-step frames.
#include <gtest/gtest.h>
#include <sys/socket.h>

#include "GameClient/net/CClientSocketSink.h"
#include "GameClient/net/CSocketManager.h"
#include "GameClient/net/ODSocket.h"
#include "GameClient/shell/CGameParameter.h"
#include "GameClient/shell/CGlobalClient.h"
#include "NetTestSupport.h"
#include "engine/platform/Scheduler.h"
#include "support/ClientSocketFixture.h"
#include "support/LogCapture.h"

using namespace nettest;

namespace {
// A loopback port with nothing listening on it (taken from a server that then goes away).
int closedPort() {
    // The port number is copied out before the local server is destroyed, so the port is already
    // closed when the caller gets it.
    LoopbackServer probe;
    return probe.port();
}

class SocketSinkTest : public ClientSocketFixture {
protected:
    void SetUp() override {
        ClientSocketFixture::SetUp();
        if (HasFatalFailure()) return;
        port = closedPort();
        SGameParameter& p = g_GameParameter.GetParameter();
        copyParameterText(p.szServerIP, "127.0.0.1", "ip");
        p.dwServerPort = static_cast<DWORD>(port);
        p.dwReConnectTimes = 4;
        p.dwReConnectInterval = 1;
    }
    // Steps `frames` frames of 0.25 s; returns the frame numbers (1-based) in which an attempt ran.
    std::vector<int> attemptsOver(int frames, LogCapture& log) {
        std::vector<int> at;
        for (int i = 1; i <= frames; ++i) {
            int before = log.count("reconnect attempt");
            engine::Director::instance().stepFrame(0.25f);
            if (log.count("reconnect attempt") > before) at.push_back(i);
        }
        return at;
    }

    int port = 0;
};
}  // namespace

TEST_F(SocketSinkTest, ServerThatStaysDownSeesTheLimitOfAttemptsOneIntervalApart) {
    LogCapture log;
    EXPECT_FALSE(manager().Connect("127.0.0.1", port));
    EXPECT_EQ(g_ClientSocketSink.GetConnectStateID(), 0);
    EXPECT_TRUE(g_ClientSocketSink.IsReconnecting());
    EXPECT_EQ(attemptsOver(40, log), std::vector<int>({4, 8, 12, 16}));
    // The first Connect and the four timed attempts each log one error. The 40 frames last 10
    // seconds, well past the fourth attempt, so a fifth would show.
    EXPECT_EQ(log.count("connect error"), 5);
    EXPECT_EQ(g_ClientSocketSink.GetReconnectCount(), 4u);
    // Exhausted: a later failed connect starts no new series.
    EXPECT_FALSE(manager().Connect("127.0.0.1", port));
    EXPECT_TRUE(attemptsOver(40, log).empty());
}

TEST_F(SocketSinkTest, SuccessCancelsTheTimerAndALaterFailureStartsAFreshSeries) {
    LogCapture log;
    EXPECT_FALSE(manager().Connect("127.0.0.1", port));
    EXPECT_EQ(attemptsOver(4, log), std::vector<int>({4}));
    // The server comes up before the second attempt.
    ODSocket listener;
    ASSERT_TRUE(listener.Create(AF_INET, SOCK_STREAM, 0));
    ASSERT_TRUE(listener.Bind(static_cast<unsigned short>(port)));
    ASSERT_TRUE(listener.Listen(4));
    // The second attempt is due 4 frames after the first and now finds a listener. Its success
    // must stop the timer and set the count back to 0.
    EXPECT_EQ(attemptsOver(4, log), std::vector<int>({4}));
    EXPECT_TRUE(manager().IsConnect());
    EXPECT_FALSE(g_ClientSocketSink.IsReconnecting());
    EXPECT_EQ(g_ClientSocketSink.GetReconnectCount(), 0u);
    EXPECT_EQ(g_ClientSocketSink.GetConnectStateID(), 1);
    EXPECT_TRUE(attemptsOver(12, log).empty());
    listener.Close();
    listener.CloseDescriptor();

    manager().Close();
    EXPECT_FALSE(manager().Connect("127.0.0.1", port));
    // All four attempts are available again, although the earlier series had used two: the
    // successful connect between them cleared the count.
    EXPECT_EQ(attemptsOver(24, log), std::vector<int>({4, 8, 12, 16}));
}

TEST_F(SocketSinkTest, LimitZeroAndIntervalZeroMakeOneAttemptOnTheNextFrame) {
    g_GameParameter.GetParameter().dwReConnectTimes = 0;
    g_GameParameter.GetParameter().dwReConnectInterval = 0;
    LogCapture log;
    EXPECT_FALSE(manager().Connect("127.0.0.1", port));
    // A limit of 0 still allows one attempt, and an interval of 0 makes it due in the very next
    // frame.
    EXPECT_EQ(attemptsOver(8, log), std::vector<int>({1}));
}

TEST_F(SocketSinkTest, TurningStates) {
    LoopbackServer server;
    ASSERT_TRUE(manager().Connect("127.0.0.1", server.port()));
    EXPECT_EQ(g_ClientSocketSink.GetConnectStateID(), 1);
    // The connection has already put the sink in state 1, so asking for the connect state again
    // returns false. Moving on to 3 and back to 2 is accepted.
    EXPECT_FALSE(g_ClientSocketSink.TurnConnectState(EN_CONNECT_STATE_CONNECT, nullptr, 0));
    EXPECT_TRUE(g_ClientSocketSink.TurnConnectState(EN_CONNECT_STATE_RUNING, nullptr, 0));
    EXPECT_EQ(g_ClientSocketSink.GetConnectStateID(), 3);
    // The result is true even though the state does not change, so callers cannot take true as
    // proof of a new state.
    EXPECT_TRUE(g_ClientSocketSink.TurnConnectState(static_cast<EN_CONNECT_STATE_TYPE>(9), nullptr, 0));
    EXPECT_EQ(g_ClientSocketSink.GetConnectStateID(), 3);  // unknown ids keep the current state
    EXPECT_TRUE(g_ClientSocketSink.TurnConnectState(EN_CONNECT_STATE_CREATEACTOR, nullptr, 0));
    EXPECT_EQ(g_ClientSocketSink.GetConnectStateID(), 2);
}

TEST_F(SocketSinkTest, DestroyedSinkLeavesNoTimerBehind) {
    engine::Scheduler* scheduler = engine::Director::instance().getScheduler();
    auto* sink = new CClientSocketSink();
    ASSERT_TRUE(sink->Create());
    // Called directly, without a socket, to start the timer on a sink that is not the global one.
    sink->OnConnectFailed();
    EXPECT_TRUE(scheduler->isScheduled(schedule_selector(CClientSocketSink::OnTimer), sink));
    delete sink;
    EXPECT_FALSE(scheduler->isScheduled(schedule_selector(CClientSocketSink::OnTimer), sink));
    // 1.5 s is longer than the interval of 1 s, so a timer left behind would be due in this frame.
    engine::Director::instance().stepFrame(1.5f);  // would call into the freed object
}
