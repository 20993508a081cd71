// The network-conditions proxy between a real client connection and a real loopback server: bytes
// pass unchanged and in order under jitter, a server that stops answering, and a cut followed by
// the socket sink's reconnect timer retrying through the proxy once the server is back.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "GameClient/net/CClientSocketSink.h"
#include "GameClient/net/CSocketManager.h"
#include "GameClient/shell/CGameParameter.h"
#include "GameClient/shell/CGlobalClient.h"
#include "NetProxy.h"
#include "NetTestSupport.h"
#include "support/ClientSocketFixture.h"
#include "support/LogCapture.h"

using namespace nettest;

namespace {

int connectLoopback(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Reads until `count` bytes came or the peer closed.
Bytes readBytes(int fd, size_t count) {
    Bytes out;
    uint8_t buffer[4096];
    while (out.size() < count) {
        ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        out.insert(out.end(), buffer, buffer + n);
    }
    return out;
}

TEST(NetConditionsParse, ListsAndMistakes) {
    NetConditions c;
    std::string error;
    ASSERT_TRUE(NetConditions::parse(
        "delay=150,jitter=50,bandwidth=8000,cut-after=4000,cut-at=2.5,stall-at=0", &c, &error));
    EXPECT_EQ(c.delayMs, 150);
    EXPECT_EQ(c.jitterMs, 50);
    EXPECT_EQ(c.bandwidth, 8000);
    EXPECT_EQ(c.cutAfterBytes, 4000);
    EXPECT_DOUBLE_EQ(c.cutAtSeconds, 2.5);
    EXPECT_DOUBLE_EQ(c.stallAtSeconds, 0);
    for (const char* bad : {"delay", "delay=-5", "delay=abc", "lag=5", "delay=5,,x=1"}) {
        NetConditions d;
        EXPECT_FALSE(NetConditions::parse(bad, &d, &error)) << bad;
        EXPECT_FALSE(error.empty());
    }
}

TEST(NetProxyTest, GarbageAndPacketsPassInOrderUnderJitterAndBandwidth) {
    LoopbackServer server;
    NetConditions conditions;
    conditions.delayMs = 5;
    conditions.jitterMs = 20;
    conditions.bandwidth = 200000;
    NetProxy proxy;
    std::string error;
    ASSERT_TRUE(proxy.start(0, "127.0.0.1", server.port(), conditions, nullptr, &error)) << error;
    int client = connectLoopback(proxy.port());
    ASSERT_GE(client, 0);
    ASSERT_TRUE(server.waitForClients(1));
    // Many small writes each way, jitter on every one: the order must survive.
    Bytes sent;
    for (int i = 0; i < 200; ++i) {
        uint8_t b[3] = {static_cast<uint8_t>(i), 0xff, 0x00};
        ASSERT_EQ(::send(client, b, sizeof b, 0), 3);
        sent.insert(sent.end(), b, b + 3);
        ASSERT_TRUE(server.send({static_cast<uint8_t>(i), 0x00, 0xfe}));
    }
    ASSERT_TRUE(server.waitForReceived(sent.size()));
    EXPECT_EQ(server.received(), sent);
    Bytes down = readBytes(client, 600);
    ASSERT_EQ(down.size(), 600u);
    for (int i = 0; i < 200; ++i) ASSERT_EQ(down[3 * i], static_cast<uint8_t>(i)) << i;
    ::close(client);
}

TEST(NetProxyTest, AServerThatStopsAnsweringSendsNothingUntilItAnswersAgain) {
    LoopbackServer server;
    NetProxy proxy;
    std::string error;
    ASSERT_TRUE(proxy.start(0, "127.0.0.1", server.port(), NetConditions(), nullptr, &error)) << error;
    int client = connectLoopback(proxy.port());
    ASSERT_TRUE(server.waitForClients(1));
    proxy.setStalled(true);
    ASSERT_TRUE(server.send({1, 2, 3}));
    // The client still reaches the server while its answers are lost.
    ASSERT_EQ(::send(client, "x", 1, 0), 1);
    ASSERT_TRUE(server.waitForReceived(1));
    proxy.setStalled(false);
    ASSERT_TRUE(server.send({4, 5}));
    EXPECT_EQ(readBytes(client, 2), Bytes({4, 5}));
    ::close(client);
}

using ProxyReconnectTest = ClientSocketFixture;

TEST_F(ProxyReconnectTest, ACutAfterSomeBytesThenTheReconnectTimerGetsThroughOnceTheServerIsBack) {
    LoopbackServer server;
    NetConditions conditions;
    conditions.cutAfterBytes = 10;
    NetProxy proxy;
    std::string error;
    ASSERT_TRUE(proxy.start(0, "127.0.0.1", server.port(), conditions, nullptr, &error)) << error;
    SGameParameter& p = g_GameParameter.GetParameter();
    copyParameterText(p.szServerIP, "127.0.0.1", "ip");
    p.dwServerPort = static_cast<DWORD>(proxy.port());
    p.dwReConnectTimes = 5;
    p.dwReConnectInterval = 1;

    Probe first("103");
    ASSERT_TRUE(manager().Connect("127.0.0.1", proxy.port()));
    ASSERT_TRUE(server.waitForClients(1));
    // 6 bytes pass, the next packet crosses the limit: the proxy cuts there.
    ASSERT_TRUE(server.send(concat({packet(0x0103, {1, 0}), packet(0x0103, {2, 0, 0, 0})})));
    ASSERT_TRUE(pollUntil([] { return !manager().IsConnect(); }));
    // The client may see the close before the proxy's thread has counted the cut.
    ASSERT_TRUE(pollUntil([&] { return proxy.cutCount() == 1; }));
    stepFrame();
    stepFrame();
    ASSERT_EQ(first.seen.size(), 1u);  // the whole first packet, nothing of the cut one

    // The server is down: the scripts' connect fails and the reconnect timer starts.
    proxy.setRefusing(true);
    ASSERT_TRUE(pollUntil([&] { return connectLoopback(proxy.port()) < 0; }));
    LogCapture log;
    EXPECT_FALSE(manager().Connect("127.0.0.1", proxy.port()));
    EXPECT_TRUE(g_ClientSocketSink.IsReconnecting());
    for (int i = 0; i < 4; ++i) engine::Director::instance().stepFrame(0.5f);  // two failed retries
    EXPECT_FALSE(manager().IsConnect());
    proxy.setRefusing(false);
    ASSERT_TRUE(pollUntil([&] {
        int fd = connectLoopback(proxy.port());
        if (fd >= 0) ::close(fd);
        return fd >= 0;
    }));
    for (int i = 0; i < 2 && !manager().IsConnect(); ++i) engine::Director::instance().stepFrame(0.5f);
    EXPECT_TRUE(manager().IsConnect());
    EXPECT_FALSE(g_ClientSocketSink.IsReconnecting());
    EXPECT_GE(log.count("connect error"), 3);
    EXPECT_EQ(log.count("connect succese"), 1);
}

}  // namespace
