// The stream cutter both receive paths use: what each length word means at a packet boundary.
#include <gtest/gtest.h>

#include <cstring>

#include "GameClient/net/CNetData.h"
#include "GameClient/net/PacketCut.h"
#include "NetTestSupport.h"

using nettest::Bytes;

TEST(PacketCutTest, LengthWordDecidesTheCut) {
    struct Case {
        Bytes bytes;
        PacketCut::Status status;
        int length, span;
    } cases[] = {
        {{}, PacketCut::kNeedMore, 0, 2},
        {{0x00}, PacketCut::kNeedMore, 0, 2},
        // Too short to be a packet: still takes its 2 bytes, for the caller to refuse.
        {{0x00, 0x00}, PacketCut::kPacket, 0, 2},
        {{0x00, 0x01, 0x77}, PacketCut::kPacket, 1, 2},
        {{0x00, 0x02}, PacketCut::kPacket, 2, 2},
        {{0x00, 0x03, 0x01}, PacketCut::kPacket, 3, 3},
        {{0x00, 0x03, 0x01, 0x00, 0x04}, PacketCut::kPacket, 3, 3},
        {{0x00, 0x05, 0x01, 0x03}, PacketCut::kNeedMore, 5, 5},
        {{0x01, 0x00}, PacketCut::kNeedMore, 256, 256},  // high byte first
        {{0xFA, 0x02}, PacketCut::kNeedMore, kLargestPacket, kLargestPacket},
        // Above the largest: known as soon as the length word is there.
        {{0xFA, 0x03}, PacketCut::kTooLarge, kLargestPacket + 1, kLargestPacket + 1},
        {{0xFF, 0xFF, 0x00}, PacketCut::kTooLarge, 0xFFFF, 0xFFFF},
    };
    for (const Case& c : cases) {
        // Exact-size heap copy, so a read past the bytes shows under the sanitizers.
        std::unique_ptr<char[]> copy(new char[c.bytes.size() + 1]);
        if (!c.bytes.empty()) std::memcpy(copy.get(), c.bytes.data(), c.bytes.size());
        PacketCut cut = CutPacket(c.bytes.empty() ? nullptr : copy.get(), static_cast<int>(c.bytes.size()));
        SCOPED_TRACE(::testing::PrintToString(c.bytes));
        EXPECT_EQ(cut.status, c.status);
        EXPECT_EQ(cut.length, c.length);
        EXPECT_EQ(cut.span, c.span);
    }
    EXPECT_EQ(CutPacket(nullptr, 5).status, PacketCut::kNeedMore);
}

TEST(PacketCutTest, PacketsOfOneReadShareOneAllocationUntilTheLastIsReleased) {
    const char bytes[] = {0x00, 0x05, 0x12, 0x34, 0x56, 0x00, 0x03, 0x07};
    std::vector<CNetData*> packets;
    {
        CNetData::Batch batch(3, 5 + 3 + 0);
        packets.push_back(batch.Add(bytes, 5));
        packets.push_back(batch.Add(bytes + 5, 3));
        packets.push_back(batch.Add(nullptr, 0));
        EXPECT_EQ(batch.Add(bytes, 1), nullptr);  // beyond the room asked for
    }  // the batch goes first: the packets keep the allocation alive
    ASSERT_EQ(packets[0]->Length(), 5);
    EXPECT_EQ(std::memcmp(packets[0]->Buffer(), bytes, 5), 0);
    EXPECT_EQ(packets[0]->Buffer()[5], 0);
    ASSERT_EQ(packets[1]->Length(), 3);
    EXPECT_EQ(std::memcmp(packets[1]->Buffer(), bytes + 5, 3), 0);
    EXPECT_EQ(packets[1]->Buffer()[3], 0);
    EXPECT_EQ(packets[2]->Length(), 0);

    // A copy owns its bytes; assigning over a packet of the batch keeps the batch intact.
    CNetData copied(*packets[1]);
    *packets[0] = CNetData("ab", 2);
    EXPECT_STREQ(packets[0]->Buffer(), "ab");
    CNetData::Release(packets[1]);
    CNetData::Release(packets[0]);
    EXPECT_EQ(std::memcmp(copied.Buffer(), bytes + 5, 3), 0);
    CNetData::Release(packets[2]);  // the last one frees the allocation (the sanitizer sees a leak otherwise)

    CNetData* lone = CNetData::Create(bytes, 2);
    EXPECT_EQ(std::memcmp(lone->Buffer(), bytes, 2), 0);
    CNetData::Release(lone);
    CNetData::Release(new CNetData(4));
}
