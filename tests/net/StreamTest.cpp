// Stream reassembly (OnRecv) with every chunking, and randomized streams of thousands of packets
// through OnRecv and through the receive thread: each packet delivered once, intact, in order.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "GameClient/net/CClientSocketSink.h"
#include "GameClient/net/CSocketManager.h"
#include "GameClient/shell/CGlobalClient.h"
#include "NetTestSupport.h"
#include "support/LogCapture.h"

using namespace nettest;

namespace {
// Feeds `stream` to `manager` cut after each of `cuts` (sorted offsets).
void feed(CSocketManager& manager, Bytes stream, const std::vector<size_t>& cuts) {
    // `start` is the first byte not yet handed over. Each accepted cut sends the bytes from
    // `start` up to it, so the pieces join up without gaps or overlap.
    size_t start = 0;
    for (size_t cut : cuts) {
        // A cut at 0, a repeated cut or one at or past the end is skipped, so callers may pass
        // loose offsets and no empty piece is sent from here.
        if (cut > start && cut < stream.size()) {
            manager.OnRecv(reinterpret_cast<char*>(stream.data() + start), static_cast<int>(cut - start));
            start = cut;
        }
    }
    // The tail after the last accepted cut goes in one call; with no cuts at all that is the whole
    // stream.
    if (start < stream.size())
        manager.OnRecv(reinterpret_cast<char*>(stream.data() + start),
                       static_cast<int>(stream.size() - start));
}

// Offsets 1 to n - 1: for n = 5 the cuts are 1, 2, 3, 4, and `feed` sends the fifth byte as its
// tail. For n of 0 or 1 the list is empty.
std::vector<size_t> everyByte(size_t n) {
    std::vector<size_t> cuts;
    for (size_t i = 1; i < n; ++i) cuts.push_back(i);
    return cuts;
}

// Delivers everything queued on `manager` and returns what the probe saw.
std::vector<Bytes> drain(CSocketManager& manager, Probe& probe) {
    // A probe is reused across rounds, so what it saw earlier must go before the queue is emptied.
    probe.seen.clear();
    while (manager.GetPendingPacketCount() > 0) manager.update(0);
    std::vector<Bytes> out;
    // `archive` is compared with complete packets, length word and identifier included, not with
    // bodies alone.
    for (auto& s : probe.seen) out.push_back(s.archive);
    return out;
}

// A packet with identifier 0x4242 whose body carries its sequence number and a pattern.
Bytes numbered(uint32_t seq, size_t bodySize) {
    Bytes body(bodySize);
    // The pattern shifts by 31 from one packet to the next and wraps at 256, so bytes that slip
    // into a neighbouring packet show up in the comparison.
    for (size_t i = 0; i < bodySize; ++i) body[i] = static_cast<uint8_t>(seq * 31 + i);
    // The number overwrites the start of the pattern, high byte first: 3999 becomes 00 00 0F 9F. A
    // body under four bytes holds just the leading bytes that fit.
    for (size_t i = 0; i < 4 && i < bodySize; ++i) body[i] = static_cast<uint8_t>(seq >> (24 - 8 * i));
    return packet(0x4242, body);
}

class StreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The director, the sink and the global client are shared by the whole process, while
        // `local` is new for each test; the shared state is put back before each one.
        engine::Director::instance().resetForTests();
        local.SetClientSocketSink(&g_ClientSocketSink);
        g_GlobalClient.setChannelState(false);
    }
    CSocketManager local;
};
}  // namespace

TEST_F(StreamTest, PacketFedOneByteAtATimeIsDeliveredOnceAfterItsLastByte) {
    // The length word counts itself: 5 is two length bytes, two identifier bytes (0x0007) and one
    // body byte.
    Bytes stream = {0x00, 0x05, 0x00, 0x07, 0x09};
    for (size_t i = 0; i < stream.size(); ++i) {
        local.OnRecv(reinterpret_cast<char*>(&stream[i]), 1);
        EXPECT_EQ(local.GetPendingPacketCount(), i + 1 == stream.size() ? 1 : 0) << "after byte " << i + 1;
    }
    // Probes are keyed by the identifier in hex without leading zeros, so 0x0007 is "7".
    Probe probe("7");
    EXPECT_EQ(drain(local, probe), std::vector<Bytes>({stream}));
    // A null buffer, a zero length and a negative length must all leave the now empty queue as it
    // is.
    local.OnRecv(nullptr, 5);
    local.OnRecv(reinterpret_cast<char*>(stream.data()), 0);
    local.OnRecv(reinterpret_cast<char*>(stream.data()), -3);
    EXPECT_EQ(local.GetPendingPacketCount(), 0);
}

TEST_F(StreamTest, EveryLengthWordStaysInsideItsBuffersAndInStep) {
    Bytes after = packet(0x0707, {1, 2, 3});
    Bytes huge = {0xFF, 0xFF};
    // The resize keeps the two length bytes and pads to 65535 in total, so the packet is exactly
    // as long as it claims. It must be skipped whole, or its filler would be read as length words.
    huge.resize(0xFFFF, 0xAB);
    struct Case {
        const char* name;
        Bytes stream;
        // This is the number queued ahead of `after`. The three-byte packet is queued, yet it has
        // no room for a full identifier and the probe does not see it.
        size_t delivered;  // packets before `after` that are delivered
    } cases[] = {
        {"length 0", concat({{0x00, 0x00}, after}), 0}, {"length 1", concat({{0x00, 0x01}, after}), 0},
        {"length 2", concat({{0x00, 0x02}, after}), 0}, {"length 3", concat({{0x00, 0x03, 0x07}, after}), 1},
        {"length 65535", concat({huge, after}), 0},
    };
    Probe probe("707");
    // One manager serves all cases and chunkings, so a byte left over from one round would put the
    // next out of step.
    for (const Case& c : cases) {
        std::mt19937 rng(7);
        // In order: one single call, byte by byte, a cut inside the length word, one right after
        // it, one a byte later, and one that holds back the last byte.
        std::vector<std::vector<size_t>> chunkings = {{},  everyByte(c.stream.size()), {1}, {2},
                                                      {3}, {c.stream.size() - 1}};
        std::vector<size_t> randomCuts;
        // The first offset is 0, which `feed` ignores; the others lie 1 to 700 bytes apart.
        for (size_t at = 0; at < c.stream.size(); at += 1 + rng() % 700) randomCuts.push_back(at);
        chunkings.push_back(randomCuts);
        for (size_t k = 0; k < chunkings.size(); ++k) {
            feed(local, c.stream, chunkings[k]);
            EXPECT_EQ(local.GetPendingPacketCount(), static_cast<int>(c.delivered + 1))
                << c.name << " chunking " << k;
            std::vector<Bytes> got = drain(local, probe);
            // Stops here on a wrong count, since `got[0]` is read next.
            ASSERT_EQ(got.size(), 1u) << c.name << " chunking " << k;
            EXPECT_EQ(got[0], after) << c.name << " chunking " << k;
        }
    }
}

TEST_F(StreamTest, ThousandsOfRandomPacketsCutAtRandomPointsArriveIntactAndInOrder) {
    std::mt19937 rng(20240605);
    const uint32_t count = 4000;
    Bytes stream;
    std::vector<Bytes> expected;
    for (uint32_t seq = 0; seq < count; ++seq) {
        // About one packet in fifty may have a body of up to MAX_RECVBUF_LEN - 3 bytes; the rest
        // stay below 300, empty bodies included.
        size_t size = rng() % 50 == 0 ? rng() % (MAX_RECVBUF_LEN - 2) : rng() % 300;
        expected.push_back(numbered(seq, size));
        stream.insert(stream.end(), expected.back().begin(), expected.back().end());
    }
    std::vector<size_t> cuts;
    for (size_t at = 0; at < stream.size();) {
        // About a third of the cuts advance 1 to 3 bytes, to split headers; the others advance up
        // to 5000, to put many packets in one call. The last may pass the end, which `feed`
        // allows.
        at += rng() % 3 == 0 ? 1 + rng() % 3 : 1 + rng() % 5000;
        cuts.push_back(at);
    }
    LogCapture quiet;  // keeps the per-chunk debug lines off the terminal
    engine::setLogMinimumPriority(engine::LogPriority::Info);
    feed(local, stream, cuts);
    engine::setLogMinimumPriority(engine::LogPriority::Verbose);
    ASSERT_EQ(local.GetPendingPacketCount(), static_cast<int>(count));
    Probe probe("4242");
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing packet bytes.
    EXPECT_TRUE(drain(local, probe) == expected);
}

TEST(StreamOverSocket, ThousandsOfRandomPacketsThroughTheReceiveThreadArriveIntactAndInOrder) {
    engine::Director::instance().resetForTests();
    g_GlobalClient.setChannelState(false);
    LoopbackServer server;
    CSocketManager local;
    local.SetClientSocketSink(&g_ClientSocketSink);
    ASSERT_TRUE(local.Connect("127.0.0.1", server.port()));
    // The server must hold the connection before it sends, or the chunks would have no receiver.
    ASSERT_TRUE(server.waitForClients(1));
    std::mt19937 rng(99);
    const uint32_t count = 3000;
    Bytes stream;
    std::vector<Bytes> expected;
    for (uint32_t seq = 0; seq < count; ++seq) {
        size_t size = rng() % 100 == 0 ? rng() % (MAX_RECVBUF_LEN - 2) : rng() % 200;
        expected.push_back(numbered(seq, size));
        stream.insert(stream.end(), expected.back().begin(), expected.back().end());
    }
    std::vector<Bytes> chunks;
    for (size_t at = 0; at < stream.size();) {
        // The last chunk is clamped because it is built from iterators, which may not pass the
        // end. TCP may merge or split chunks, so the reads need not match them.
        size_t n = std::min(stream.size() - at, static_cast<size_t>(1 + rng() % 9000));
        chunks.emplace_back(stream.begin() + at, stream.begin() + at + n);
        at += n;
    }
    engine::setLogMinimumPriority(engine::LogPriority::Info);
    ASSERT_TRUE(server.sendChunks(chunks));
    // Nothing calls `update` yet, so packets pile up in the queue and the count can reach exactly
    // 3000 before the drain.
    ASSERT_TRUE(pollUntil([&] { return local.GetPendingPacketCount() == static_cast<int>(count); }, 20000));
    engine::setLogMinimumPriority(engine::LogPriority::Verbose);
    Probe probe("4242");
    EXPECT_TRUE(drain(local, probe) == expected);
    local.Close();
}
