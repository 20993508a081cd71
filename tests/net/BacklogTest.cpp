// The bounded backlog of received packets: a server that sends faster than one packet a frame
// gets its backlog logged (depth and age, rate-limited), and past the byte limit the connection is
// closed as broken while what was queued before is still delivered in order.
#include <gtest/gtest.h>

#include <string>

#include "GameClient/net/CClientSocketSink.h"
#include "GameClient/net/CSocketManager.h"
#include "NetTestSupport.h"
#include "engine/platform/Director.h"
#include "support/LogCapture.h"

using namespace nettest;

namespace {
int64_t g_now = 0;
int64_t fakeClock() {
    return g_now;
}

// `count` packets of identifier 0x0201, each `size` bytes long, numbered in their first two
// body bytes.
Bytes numberedPackets(int count, int size) {
    Bytes out;
    for (int i = 0; i < count; ++i) {
        Bytes body(size - 4, 0x5a);
        body[0] = static_cast<uint8_t>(i >> 8);
        body[1] = static_cast<uint8_t>(i);
        Bytes one = packet(0x0201, body);
        out.insert(out.end(), one.begin(), one.end());
    }
    return out;
}

class BacklogTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::instance().resetForTests();
        g_ClientSocketSink.resetForTests();
        ASSERT_TRUE(g_ClientSocketSink.Create());
        manager.SetClientSocketSink(&g_ClientSocketSink);
        manager.SetClockForTests(&fakeClock);
        g_now = 1000;
        ASSERT_TRUE(manager.Connect("127.0.0.1", server.port()));
        ASSERT_TRUE(server.waitForClients(1));
    }
    void TearDown() override {
        manager.Close();
        g_ClientSocketSink.resetForTests();
    }

    LoopbackServer server;
    CSocketManager manager;
};
}  // namespace

TEST_F(BacklogTest, PassingTheLimitClosesTheConnectionAndDeliversWhatWasQueuedInOrder) {
    manager.SetBacklogLimit(1);  // raised to the minimum
    ASSERT_EQ(manager.GetBacklogLimit(), CSocketManager::kMinimumBacklogLimit);
    LogCapture log;
    Probe probe("201");
    // 300 KB against a limit of 250 KB: some read must be refused.
    server.send(numberedPackets(300, 1000));
    ASSERT_TRUE(pollUntil([this] { return !manager.IsConnect(); }));
    EXPECT_TRUE(log.contains("closing the connection as broken"));
    EXPECT_TRUE(log.contains("not queued"));
    EXPECT_TRUE(server.waitForClientClosed());
    EXPECT_LE(manager.GetBacklogBytes(), manager.GetBacklogLimit());

    const int queued = manager.GetPendingPacketCount();
    ASSERT_GT(queued, 0);
    EXPECT_LT(queued, 300);
    while (manager.GetPendingPacketCount() > 0) manager.update(0);
    ASSERT_EQ(static_cast<int>(probe.seen.size()), queued);
    for (int i = 0; i < queued; ++i) {
        const Bytes& seen = probe.seen[i].archive;
        ASSERT_EQ(seen.size(), 1000u);
        EXPECT_EQ(seen[4] << 8 | seen[5], i) << "delivered out of order or with a gap";
    }
    EXPECT_EQ(manager.GetBacklogBytes(), 0);

    // The usual way back: a new connection, which queues again.
    ASSERT_TRUE(manager.Connect("127.0.0.1", server.port()));
    ASSERT_TRUE(server.waitForClients(2));
    ASSERT_TRUE(server.send(numberedPackets(1, 10)));
    ASSERT_TRUE(pollUntil([this] { return manager.GetPendingPacketCount() == 1; }));
    EXPECT_TRUE(manager.IsConnect());
}

TEST_F(BacklogTest, BacklogIsLoggedWithDepthAndAgeAtMostOnceAnInterval) {
    LogCapture log;
    ASSERT_TRUE(server.send(numberedPackets(100, 8)));
    ASSERT_TRUE(pollUntil([this] { return manager.GetPendingPacketCount() == 100; }));

    g_now = 4500;
    manager.update(0);
    EXPECT_TRUE(log.contains("backlog of 100 packets"));
    EXPECT_TRUE(log.contains("the oldest received 3.5 s ago"));
    for (int i = 0; i < 20; ++i) manager.update(0);
    EXPECT_EQ(log.count("CSocketManager: backlog of"), 1);

    g_now += CSocketManager::kBacklogLogIntervalMs;
    manager.update(0);  // 79 waiting: still a backlog
    EXPECT_EQ(log.count("CSocketManager: backlog of"), 2);
    EXPECT_TRUE(log.contains("backlog of 79 packets"));

    // Below the depth a long wait alone is no backlog.
    while (manager.GetPendingPacketCount() > CSocketManager::kBacklogLogDepth - 1) manager.update(0);
    g_now += 10 * CSocketManager::kBacklogLogIntervalMs;
    while (manager.GetPendingPacketCount() > 0) manager.update(0);
    EXPECT_EQ(log.count("CSocketManager: backlog of"), 2);
    EXPECT_EQ(manager.GetBacklogBytes(), 0);
}

TEST(BacklogLimit, SettingsBelowTheMinimumOrUnsetTakeTheBoundsAndStreamReassemblyObeysIt) {
    struct Case {
        int64_t set, want;
    } cases[] = {{0, CSocketManager::kDefaultBacklogLimit},
                 {-5, CSocketManager::kDefaultBacklogLimit},
                 {1, CSocketManager::kMinimumBacklogLimit},
                 {CSocketManager::kMinimumBacklogLimit + 1, CSocketManager::kMinimumBacklogLimit + 1},
                 {1LL << 40, 1LL << 40}};
    CSocketManager local;
    EXPECT_EQ(local.GetBacklogLimit(), CSocketManager::kDefaultBacklogLimit);
    for (const Case& c : cases) {
        local.SetBacklogLimit(c.set);
        EXPECT_EQ(local.GetBacklogLimit(), c.want) << c.set;
    }

    // The script-side entry refuses packets past the limit (logged) and keeps the stream in step.
    local.SetClientSocketSink(&g_ClientSocketSink);
    local.SetBacklogLimit(1);
    LogCapture log;
    Bytes big = numberedPackets(1, 60000);
    for (int i = 0; i < 6; ++i)
        local.OnRecv(reinterpret_cast<char*>(big.data()), static_cast<int>(big.size()));
    EXPECT_EQ(local.GetPendingPacketCount(), 4);
    EXPECT_EQ(log.count("not queued"), 2);
    EXPECT_LE(local.GetBacklogBytes(), local.GetBacklogLimit());
    local.update(0);
    Bytes small = numberedPackets(1, 10);
    local.OnRecv(reinterpret_cast<char*>(small.data()), static_cast<int>(small.size()));
    EXPECT_EQ(local.GetPendingPacketCount(), 4);
}
