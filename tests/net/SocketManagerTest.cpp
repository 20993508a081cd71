// The game connection over a real loopback server: framing in both directions, the receive
// thread's cutting and queueing, the one-packet-per-frame hand-over, and faults of the peer.
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <cstring>
#include <string>

#include "GameClient/net/CClientSocketSink.h"
#include "GameClient/net/CSocketManager.h"
#include "GameClient/shell/CGlobalClient.h"
#include "NetTestSupport.h"
#include "engine/platform/Director.h"
#include "engine/platform/Scheduler.h"
#include "support/ClientSocketFixture.h"
#include "support/LogCapture.h"

using namespace nettest;

namespace {
class SocketManagerTest : public ClientSocketFixture {
protected:
    void SetUp() override {
        ClientSocketFixture::SetUp();
        if (HasFatalFailure()) return;
        g_GlobalClient.setChannelState(false);
        ASSERT_TRUE(manager().Connect("127.0.0.1", server.port()));
        ASSERT_TRUE(server.waitForClients(1));
    }
    // Waits until the receive thread has queued `count` packets.
    bool queued(int count) {
        return pollUntil([count] { return manager().GetPendingPacketCount() >= count; });
    }
    // Waits until the client has read every byte sent so far.
    bool readByClient() {
        int fd = manager().GetDescriptor();
        return server.waitSendQueueEmpty() && pollUntil([fd] { return drained(fd); });
    }

    // A member, so it exists before SetUp asks for its port and is destroyed only after TearDown
    // has closed the client.
    LoopbackServer server;
};
}  // namespace

TEST_F(SocketManagerTest, PacketBecomesNotificationWithTheArchiveReadableDuringIt) {
    struct Reader : Probe {
        using Probe::Probe;
        int length = 0, id = 0, field = 0;
        // onPost runs first because it records the archive and cursor as delivered; the three
        // reads after it move the cursor.
        void onRead(engine::Ref* object) {
            onPost(object);
            length = g_dataArchive.getTowByte();
            id = g_dataArchive.getTowByte();
            field = g_dataArchive.getByte();
        }
    } reader("103");
    // Probe has already registered its own callback for "103". It is replaced by onRead, so that
    // the packet is recorded once and its fields are read while the post is running.
    engine::NotificationCenter::instance().removeObserver(&reader, "103");
    engine::NotificationCenter::instance().addObserver(&reader, callfuncO_selector(Reader::onRead), "103",
                                                       nullptr);

    ASSERT_TRUE(server.send({0x00, 0x06, 0x01, 0x03, 0x01, 0x00}));
    ASSERT_TRUE(queued(1));
    stepFrame();
    ASSERT_EQ(reader.seen.size(), 1u);
    EXPECT_EQ(reader.seen[0].object, &manager());
    EXPECT_EQ(reader.seen[0].archive, Bytes({0x00, 0x06, 0x01, 0x03, 0x01, 0x00}));
    EXPECT_EQ(reader.seen[0].cursor, 0);
    EXPECT_EQ(reader.length, 6);
    EXPECT_EQ(reader.id, 259);
    EXPECT_EQ(reader.field, 1);
    EXPECT_EQ(g_dataArchive.getDataBuffer(), nullptr);  // cleared after the post
    // A further frame must not deliver the same packet again.
    stepFrame();
    EXPECT_EQ(reader.seen.size(), 1u);
}

// The 16-bit identifier is widened as a signed number and printed in hex without leading zeros.
// 0x00AB gives "ab", while 0x8001 has its top bit set and becomes "ffff8001". Observers of such
// identifiers have to use the long name.
TEST_F(SocketManagerTest, NotificationNameIsTheIdentifierInSignExtendedHex) {
    struct Case {
        uint16_t id;
        const char* name;
    } cases[] = {{0x00AB, "ab"}, {0x8001, "ffff8001"}, {0x0103, "103"}, {0xFFFF, "ffffffff"}, {0x0000, "0"}};
    for (const Case& c : cases) {
        Probe probe(c.name);
        ASSERT_TRUE(server.send(packet(c.id, {0x42})));
        ASSERT_TRUE(queued(1));
        stepFrame();
        ASSERT_EQ(probe.seen.size(), 1u) << c.name;
        EXPECT_EQ(probe.seen[0].archive, packet(c.id, {0x42})) << c.name;
    }
}

TEST_F(SocketManagerTest, PacketsOfOneSegmentArriveInConsecutiveFramesOldestFirst) {
    Probe first("11"), second("22"), third("33");
    LogCapture log;
    ASSERT_TRUE(server.send(concat({packet(0x11, {1}), packet(0x22, {2, 2}), packet(0x33)})));
    // All three must be queued before the first frame, or the number of waiting messages in the
    // log would depend on the receive thread. Taking one of three leaves the 2 expected below.
    ASSERT_TRUE(queued(3));
    stepFrame();
    EXPECT_EQ(first.seen.size(), 1u);
    EXPECT_EQ(second.seen.size(), 0u);
    EXPECT_TRUE(log.contains("send to lua :11__________have 2 messages wait"));
    stepFrame();
    EXPECT_EQ(second.seen.size(), 1u);
    EXPECT_EQ(third.seen.size(), 0u);
    stepFrame();
    EXPECT_EQ(third.seen.size(), 1u);
    EXPECT_EQ(second.seen[0].archive, packet(0x22, {2, 2}));
}

TEST_F(SocketManagerTest, PacketSplitOverManyReadsIsDeliveredOnceComplete) {
    Bytes body(1000);
    // Varying bytes make a lost, repeated or swapped chunk show in the comparison, which a
    // constant fill would hide.
    for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<uint8_t>(i * 7);
    Bytes whole = packet(0x0777, body);
    // The 1004 bytes are cut at the awkward places: inside the length word, right after it, one
    // byte into the body, and in the middle of the body.
    std::vector<Bytes> chunks = {
        Bytes(whole.begin(), whole.begin() + 1), Bytes(whole.begin() + 1, whole.begin() + 2),
        Bytes(whole.begin() + 2, whole.begin() + 5), Bytes(whole.begin() + 5, whole.begin() + 600),
        Bytes(whole.begin() + 600, whole.end())};
    Probe probe("777");
    int partsRead = 0;
    ASSERT_TRUE(server.sendChunks(chunks, [&] {
        if (!readByClient()) return false;
        // Until the fifth and last chunk has been read the packet is incomplete, so nothing may be
        // in the queue.
        if (++partsRead < static_cast<int>(chunks.size())) {
            EXPECT_EQ(manager().GetPendingPacketCount(), 0);
        }
        return true;
    }));
    ASSERT_TRUE(queued(1));
    stepFrame();
    // The second frame shows that the packet is delivered once only.
    stepFrame();
    ASSERT_EQ(probe.seen.size(), 1u);
    EXPECT_EQ(probe.seen[0].archive, whole);
}

TEST_F(SocketManagerTest, ShortLengthWordsAreDroppedAndTheStreamStaysInStep) {
    LogCapture log;
    Probe probe("7");
    // Length words 0, 1 and 2 each take their two bytes; the packet after them is intact.
    ASSERT_TRUE(server.send({0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x05, 0x00, 0x07, 0x09}));
    ASSERT_TRUE(queued(1));
    stepFrame();
    ASSERT_EQ(probe.seen.size(), 1u);
    EXPECT_EQ(probe.seen[0].archive, Bytes({0x00, 0x05, 0x00, 0x07, 0x09}));
    // One message for each of the words 2, 0 and 1. A length of 2 covers just the length word
    // itself and leaves no room for an identifier, so it is refused like the other two.
    EXPECT_EQ(log.count("CSingleRecver::ProcFullPackage wCmdLen小于sizeof(WORD)!"), 3);
    EXPECT_TRUE(manager().IsConnect());
}

TEST_F(SocketManagerTest, PacketAboveTheLargestSizeIsSkippedWhole) {
    LogCapture log;
    Probe big("5151"), next("6161");
    // The length word claims 65535 bytes, and that many are really sent. The filler read as a
    // length word is 0xEEEE, or 61166, which is below the limit, so a cut in the wrong place would
    // pass for a packet and swallow the one behind it.
    Bytes oversized = {0xFF, 0xFF, 0x51, 0x51};
    oversized.resize(0xFFFF, 0xEE);  // every byte of it, so a false cut would be seen
    // The body is MAX_RECVBUF_LEN - 2 bytes; identifier and length word add 4, which gives exactly
    // the largest accepted size.
    Bytes largest = packet(0x6161, Bytes(MAX_RECVBUF_LEN - 2, 0x33));  // 64002 bytes: accepted
    ASSERT_EQ(largest.size(), static_cast<size_t>(MAX_RECVBUF_LEN + 2));
    ASSERT_TRUE(server.send(concat({oversized, largest})));
    ASSERT_TRUE(queued(1));
    stepFrame();
    EXPECT_TRUE(big.seen.empty());
    ASSERT_EQ(next.seen.size(), 1u);
    EXPECT_EQ(next.seen[0].archive, largest);
    EXPECT_TRUE(log.contains("error => wCmdLen > MAX_RECVBUF_LEN + sizeof(WORD)"));
    EXPECT_TRUE(manager().IsConnect());
}

TEST_F(SocketManagerTest, SendDataPutsTheLengthWordInFront) {
    manager().SendData("\x01\x03", 2);
    ASSERT_TRUE(server.waitForReceived(4));
    // The length word includes its own 2 bytes, so a body of 2 is sent with length 4.
    EXPECT_EQ(server.received(), Bytes({0x00, 0x04, 0x01, 0x03}));

    server.clearReceived();
    CDataArchive archive(16);  // g_GlobalClient's socket manager
    uint16_t id = 0x0201;
    // Given as "WORD", the identifier goes out high byte first: 0x0201 becomes 02 01. With 3 bytes
    // of text and the length word the packet has 7 bytes.
    archive.writeBuffer(&id, "WORD", 2);
    archive.writeString("ok", 3);
    archive.sendData();
    ASSERT_TRUE(server.waitForReceived(7));
    EXPECT_EQ(server.received(), Bytes({0x00, 0x07, 0x02, 0x01, 'o', 'k', 0x00}));
}

TEST_F(SocketManagerTest, BodiesBeyondOnePacketAreRefusedNotCut) {
    LogCapture log;
    // kSendArchiveSize includes the length word. A body of that size less 1 is therefore one byte
    // too long, and less 2 fits exactly.
    std::string tooLong(CSocketManager::kSendArchiveSize - 1, 'x');
    manager().SendData(tooLong.data(), static_cast<int>(tooLong.size()));
    EXPECT_TRUE(log.contains("not sent"));
    std::string largest(CSocketManager::kSendArchiveSize - 2, 'y');
    manager().SendData(largest.data(), static_cast<int>(largest.size()));
    ASSERT_TRUE(server.waitForReceived(CSocketManager::kSendArchiveSize));
    Bytes got = server.received();
    ASSERT_EQ(got.size(),
              static_cast<size_t>(CSocketManager::kSendArchiveSize));  // nothing of the refused one
    EXPECT_EQ(got[0], 0x14);
    EXPECT_EQ(got[1], 0x00);
    // The first body byte is from the second call. The stream keeps its order, so any part of the
    // refused body would have arrived ahead of it.
    EXPECT_EQ(got[2], 'y');
}

TEST_F(SocketManagerTest, FailedSendPostsSendErrorAndLeavesTheConnectionAlone) {
    Probe probe("sendError");
    // Our own sending side shut: send fails at once while the receive side stays open.
    ASSERT_EQ(::shutdown(manager().GetDescriptor(), SHUT_WR), 0);
    manager().SendData("\x01\x03", 2);
    // No frame is stepped before this check: SendData posts "sendError" itself, before it returns.
    ASSERT_EQ(probe.seen.size(), 1u);
    EXPECT_EQ(probe.seen[0].object, &manager());
    EXPECT_TRUE(manager().IsConnect());
    // The receive thread still reads.
    Probe delivered("103");
    ASSERT_TRUE(server.send(packet(0x0103, {1})));
    ASSERT_TRUE(queued(1));
    stepFrame();
    EXPECT_EQ(delivered.seen.size(), 1u);
}

TEST_F(SocketManagerTest, SendingWhileNotConnectedSendsNothing) {
    manager().Close();
    EXPECT_FALSE(manager().IsConnect());
    LogCapture log;
    manager().SendData("\x01\x03", 2);
    EXPECT_TRUE(log.contains("con't SendData() connect is out"));
    // Once the server has seen the close, no more bytes can come, so an empty receive buffer is a
    // final answer.
    ASSERT_TRUE(server.waitForClientClosed());
    EXPECT_TRUE(server.received().empty());
}

TEST_F(SocketManagerTest, ServerClosingMidPacketEndsTheThreadAndAReconnectWorks) {
    LogCapture log;
    Probe probe("102");
    // The length word promises 16 bytes and only 5 are sent before the server closes.
    ASSERT_TRUE(server.send({0x00, 0x10, 0x01, 0x02, 0x03}));
    server.closeClient();
    ASSERT_TRUE(pollUntil([] { return !manager().IsConnect(); }));
    EXPECT_TRUE(log.contains("socket error read data: 0"));
    stepFrame();
    EXPECT_TRUE(probe.seen.empty());

    ASSERT_TRUE(manager().Create());
    ASSERT_TRUE(manager().Connect("127.0.0.1", server.port()));
    // The server counts clients over its lifetime, so the reconnect is number 2.
    ASSERT_TRUE(server.waitForClients(2));
    // The 5 bytes left from the old connection must not be joined to this packet: together they
    // would be 10 of the promised 16, and nothing would ever be queued.
    ASSERT_TRUE(server.send(packet(0x0102, {9})));
    ASSERT_TRUE(queued(1));
    stepFrame();
    ASSERT_EQ(probe.seen.size(), 1u);
    EXPECT_EQ(probe.seen[0].archive, packet(0x0102, {9}));
}

TEST_F(SocketManagerTest, ResetByThePeerEndsTheThreadAndConnectAloneReconnects) {
    server.resetClient();
    ASSERT_TRUE(pollUntil([] { return !manager().IsConnect(); }));
    // No Create in between: Connect takes a fresh socket by itself.
    ASSERT_TRUE(manager().Connect("127.0.0.1", server.port()));
    ASSERT_TRUE(server.waitForClients(2));
    manager().SendData("\x05\x06", 2);
    ASSERT_TRUE(server.waitForReceived(4));
    EXPECT_EQ(server.received(), Bytes({0x00, 0x04, 0x05, 0x06}));
}

TEST_F(SocketManagerTest, CloseWhileTheServerNeverAnswersEndsTheThread) {
    LogCapture log;
    // The server sends nothing, so no incoming data brings the receive thread back from its read;
    // Close has to end it.
    manager().Close();
    EXPECT_FALSE(manager().IsConnect());
    EXPECT_TRUE(log.contains("Close end"));
    EXPECT_TRUE(server.waitForClientClosed());
    manager().Close();  // a second close changes nothing
    EXPECT_FALSE(manager().IsConnect());
}

TEST_F(SocketManagerTest, ConnectWhileConnectedFailsAndTheFirstSessionGoesOn) {
    LogCapture log;
    Probe probe("103");
    EXPECT_FALSE(manager().Connect("127.0.0.1", server.port()));
    EXPECT_TRUE(log.contains("connect error"));
    EXPECT_TRUE(manager().IsConnect());
    // The sink is not told of a failure: it keeps its connection state and does not reconnect.
    const int state = g_ClientSocketSink.GetConnectStateID();
    EXPECT_NE(state, 0);
    EXPECT_FALSE(g_ClientSocketSink.IsReconnecting());
    for (int i = 0; i < 3; ++i) stepFrame();
    EXPECT_EQ(g_ClientSocketSink.GetConnectStateID(), state);
    EXPECT_TRUE(manager().IsConnect());
    EXPECT_EQ(server.clientCount(), 1);
    // Both directions of the first session still work.
    manager().SendData("\x05\x06", 2);
    ASSERT_TRUE(server.waitForReceived(4));
    EXPECT_EQ(server.received(), Bytes({0x00, 0x04, 0x05, 0x06}));
    ASSERT_TRUE(server.send(packet(0x0103, {1})));
    ASSERT_TRUE(queued(1));
    stepFrame();
    EXPECT_EQ(probe.seen.size(), 1u);
    g_ClientSocketSink.resetForTests();
}

TEST_F(SocketManagerTest, ConnectToAClosedPortFails) {
    LoopbackServer gone;
    gone.stopListening();
    manager().Close();
    LogCapture log;
    EXPECT_FALSE(manager().Connect("127.0.0.1", gone.port()));
    EXPECT_FALSE(manager().IsConnect());
    EXPECT_TRUE(log.contains("connect error"));
    g_ClientSocketSink.resetForTests();
}

TEST(SocketManagerWithoutSink, ReadsButQueuesAndDeliversNothing) {
    engine::Director::instance().resetForTests();
    LoopbackServer server;
    // This manager is separate from the global one and gets no sink. Its queue stays at 0, so the
    // emptied socket is the only sign that the bytes were read.
    CSocketManager local;
    ASSERT_TRUE(local.Connect("127.0.0.1", server.port()));
    ASSERT_TRUE(server.waitForClients(1));
    Probe probe("103");
    ASSERT_TRUE(server.send({0x00, 0x06, 0x01, 0x03, 0x01, 0x00}));
    int fd = local.GetDescriptor();
    ASSERT_TRUE(server.waitSendQueueEmpty());
    ASSERT_TRUE(pollUntil([fd] { return drained(fd); }));
    EXPECT_EQ(local.GetPendingPacketCount(), 0);
    local.update(0);
    EXPECT_TRUE(probe.seen.empty());
    local.SetClientSocketSink(nullptr);  // ignored
    EXPECT_EQ(local.GetClientSocketSink(), nullptr);
    local.Close();
}

TEST(SocketManagerLifetime, DestroyedManagerLeavesNoFrameEntryBehind) {
    engine::Director::instance().resetForTests();
    engine::Scheduler* scheduler = engine::Director::instance().getScheduler();
    // Made on the heap so that the test decides when it is destroyed. Create enters update in the
    // scheduler, and the destructor has to take that entry out.
    auto* local = new CSocketManager();
    ASSERT_TRUE(local->Create());
    EXPECT_TRUE(scheduler->isScheduled(schedule_selector(CSocketManager::update), local));
    delete local;
    EXPECT_FALSE(scheduler->isScheduled(schedule_selector(CSocketManager::update), local));
    stepFrame();  // would call into the freed object
    engine::Director::instance().resetForTests();
}
