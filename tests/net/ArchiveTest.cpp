// The data archive: value encodings in both directions, bounds, cursor moves, copies and sending.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "GameClient/net/CDataArchive.h"
#include "GameClient/net/FileData.h"
#include "GameClient/net/ISocketManager.h"
#include "engine/base/MessageBox.h"
#include "support/LogCapture.h"
#include "support/TestPaths.h"

namespace {
using Bytes = std::vector<uint8_t>;

// Takes the cursor as the end of the data, so it returns what has been written from the start.
// Call it right after writing: moving the cursor back shortens the result.
Bytes bytesOf(CDataArchive& a) {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(a.getDataBuffer());
    return Bytes(p, p + a.GetBufferOffset());
}

// Gives an archive with its cursor at 0 over the given bytes. Callers pass temporaries that are
// gone before the archive is read, so these tests rely on Init keeping its own copy.
CDataArchive archiveOver(const Bytes& bytes) {
    CDataArchive a;
    a.Init(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()));
    return a;
}

// Stands in for the network: connecting reports success, and SendData copies the bytes of each
// call into its own entry of sent. The copy is needed because the archive gives up its buffer
// after sending.
class RecordingSocketManager : public ISocketManager {
public:
    bool Create() override { return true; }
    bool Connect(const char*, int) override { return true; }
    void SendData(const char* buf, int len) override { sent.emplace_back(buf, buf + len); }
    void Close() override {}
    bool IsConnect() override { return true; }
    std::vector<Bytes> sent;
};
}  // namespace

// Numbers go out with the high byte first: 259 is 1 * 256 + 3 and ends in 1, 3. writeLong fills
// eight bytes but carries 32 bits, so -1 has four zero bytes before its four 0xFF bytes, with no
// sign extension.
TEST(ArchiveEncoding, WritesMatchTheWireTable) {
    struct Case {
        const char* name;
        void (*write)(CDataArchive&);
        Bytes expected;
    } cases[] = {
        {"writeLong(-1)", [](CDataArchive& a) { a.writeLong(-1); }, {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"writeLong(259)", [](CDataArchive& a) { a.writeLong(259); }, {0, 0, 0, 0, 0, 0, 1, 3}},
        {"writeDouble(1.5)", [](CDataArchive& a) { a.writeDouble(1.5); }, {0x3F, 0xF8, 0, 0, 0, 0, 0, 0}},
        {"writeFloat(1.0)",
         [](CDataArchive& a) {
             float f = 1.0f;
             a.writeFloat(&f);
         },
         {0x3F, 0x80, 0, 0}},
        {"writeBuffer WORD",
         [](CDataArchive& a) {
             // On a little-endian host this value lies in memory as 2, 1. The expected 1, 2
             // therefore proves that the type name caused a swap.
             uint16_t v = 0x0102;
             a.writeBuffer(&v, "WORD", 2);
         },
         {1, 2}},
        {"writeBuffer short",
         [](CDataArchive& a) {
             int16_t v = -2;
             a.writeBuffer(&v, "short", 2);
         },
         {0xFF, 0xFE}},
        {"writeBuffer int",
         [](CDataArchive& a) {
             int32_t v = 259;
             a.writeBuffer(&v, "int", 4);
         },
         {0, 0, 1, 3}},
        {"writeBuffer UINT",
         [](CDataArchive& a) {
             uint32_t v = 0xA1B2C3D4;
             a.writeBuffer(&v, "UINT", 4);
         },
         {0xA1, 0xB2, 0xC3, 0xD4}},
        {"writeBuffer float",
         [](CDataArchive& a) {
             float v = 1.0f;
             a.writeBuffer(&v, "float", 4);
         },
         {0x3F, 0x80, 0, 0}},
        {"writeBuffer double",
         [](CDataArchive& a) {
             double v = 1.5;
             a.writeBuffer(&v, "double", 8);
         },
         {0x3F, 0xF8, 0, 0, 0, 0, 0, 0}},
        {"writeBuffer byte is raw",
         [](CDataArchive& a) {
             uint8_t v[2] = {1, 2};
             a.writeBuffer(v, "byte", 2);
         },
         {1, 2}},
        {"writeBuffer type is case-sensitive",
         [](CDataArchive& a) {
             // The lower-case name is not recognised as "WORD", so the two bytes go out in memory
             // order, as with "byte". A misspelt type name thus gives unswapped data and no
             // refusal.
             uint8_t v[2] = {1, 2};
             a.writeBuffer(v, "word", 2);
         },
         {1, 2}},
        {"writeString with its zero", [](CDataArchive& a) { a.writeString("ab", 3); }, {'a', 'b', 0}},
    };
    for (const Case& c : cases) {
        // Sixteen bytes exceed the longest expected result of eight, so no case here touches the
        // bounds.
        CDataArchive a(16);
        c.write(a);
        EXPECT_EQ(bytesOf(a), c.expected) << c.name;
    }
}

// Widths differ in sign: getByte gives 0 to 255, while getTowByte is signed, so 0xFFFE reads as
// -2. getLong takes its value from the low four bytes, which restores the -1 that writeLong sent
// without sign extension.
TEST(ArchiveEncoding, ReadsMatchTheWireTable) {
    EXPECT_EQ(archiveOver({0xFF}).getByte(), 255);
    EXPECT_EQ(archiveOver({0xFF, 0xFE}).getTowByte(), -2);
    EXPECT_EQ(archiveOver({0xFF, 0xFF}).getTowByte(), -1);
    EXPECT_EQ(archiveOver({0, 0, 1, 3}).getInt(), 259);
    EXPECT_EQ(archiveOver({0x3F, 0x80, 0, 0}).getFloat(), 1.0f);
    EXPECT_EQ(archiveOver({0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}).getLong(), -1);
    EXPECT_EQ(archiveOver({0x12, 0x34, 0x56, 0x78, 0, 0, 1, 3}).getLong(), 259);  // high half ignored
    // These bytes hold 1.5. getDouble reduces the value to a 32-bit whole number, so the fraction
    // is lost on reading although writeDouble sends it.
    EXPECT_EQ(archiveOver({0x3F, 0xF8, 0, 0, 0, 0, 0, 0}).getDouble(), 1.0);
    // 2.75 and -2.75 truncate toward zero.
    EXPECT_EQ(archiveOver({0x40, 0x06, 0, 0, 0, 0, 0, 0}).getDouble(), 2.0);
    EXPECT_EQ(archiveOver({0xC0, 0x06, 0, 0, 0, 0, 0, 0}).getDouble(), -2.0);
    // Out of the 32-bit range saturates (1e300), NaN reads 0.
    EXPECT_EQ(archiveOver({0x7E, 0x37, 0xE4, 0x3C, 0x88, 0x00, 0x75, 0x9C}).getDouble(), 2147483647.0);
    EXPECT_EQ(archiveOver({0x7F, 0xF8, 0, 0, 0, 0, 0, 0}).getDouble(), 0.0);
    // A char that is negative when signed maps to its unsigned value, so -1 becomes 255.
    EXPECT_EQ(CDataArchive::Byte2Int(-1), 255);
    EXPECT_EQ(CDataArchive::Byte2Int(200), 200);
    EXPECT_FALSE(CDataArchive::isBigEdian());  // every host we build for is little-endian
}

TEST(ArchiveEncoding, RoundTripsEveryKind) {
    CDataArchive a(64);
    uint16_t w = 0xBEEF;
    int32_t i = -123456;
    float f = -3.5f;
    a.writeBuffer(&w, "WORD", 2);
    a.writeBuffer(&i, "int", 4);
    a.writeFloat(&f);
    a.writeLong(-7);
    a.writeDouble(-42.9);
    a.writeString("hello", 6);
    // Reading and writing share one cursor, so it has to go back to the start before the values
    // can be read in the order they were written.
    a.SeekTo(0);
    // getTowByte returns 0xBEEF as the negative number -16657; the cast brings back the unsigned
    // word.
    EXPECT_EQ(static_cast<uint16_t>(a.getTowByte()), 0xBEEF);
    EXPECT_EQ(a.getInt(), -123456);
    EXPECT_EQ(a.getFloat(), -3.5f);
    EXPECT_EQ(a.getLong(), -7);
    // The one value that does not survive the trip: -42.9 is written in full and read as -42.
    EXPECT_EQ(a.getDouble(), -42.0);
    EXPECT_STREQ(a.getString(), "hello");
    EXPECT_EQ(a.GetBufferOffset(), 2 + 4 + 4 + 8 + 8 + 6);
}

// Write and Read return 1 on success and 0 on refusal, and they work whole or not at all. With
// four bytes left, a Read of 5 copies nothing and leaves the cursor at 4, so the Read of 4 that
// follows still begins with the value 5.
TEST(ArchiveBounds, WriteAndReadStopAtTheEnd) {
    CDataArchive a(8);
    char eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(a.Write(eight, 8), 1);
    EXPECT_EQ(a.GetBufferOffset(), 8);
    EXPECT_EQ(a.Write(eight, 1), 0);
    EXPECT_EQ(a.GetLeftBufferLen(), 0);
    EXPECT_EQ(a.GetBufferOffset(), 8);
    EXPECT_EQ(a.Write(eight, -1), 0);  // negative lengths are refused, not copied
    a.SeekTo(4);
    char out[8] = {};
    EXPECT_EQ(a.Read(out, 5), 0);
    EXPECT_EQ(a.GetBufferOffset(), 4);
    EXPECT_EQ(a.Read(out, 4), 1);
    EXPECT_EQ(out[0], 5);
}

// With the cursor at 1 of 3, two bytes are left. The four- and eight-byte reads return 0 and do
// not move, after which getTowByte fits exactly and gives 0x0203. A 0 can thus mean a refusal as
// well as a value; the cursor tells which.
TEST(ArchiveBounds, TypedAccessPastTheEndIsRefusedAndLeavesTheCursor) {
    LogCapture log;
    CDataArchive a = archiveOver({0x01, 0x02, 0x03});
    a.SeekTo(1);
    EXPECT_EQ(a.getInt(), 0);
    EXPECT_EQ(a.getLong(), 0);
    EXPECT_EQ(a.getDouble(), 0.0);
    EXPECT_EQ(a.getFloat(), 0.0f);
    EXPECT_EQ(a.GetBufferOffset(), 1);
    EXPECT_EQ(a.getTowByte(), 0x0203);
    EXPECT_EQ(a.getByte(), 0);
    EXPECT_EQ(a.GetBufferOffset(), 3);
    // Even from the start, three bytes are too few for these writes of four and eight bytes, so
    // the cursor stays at 0.
    a.SeekTo(0);
    int32_t v = 1;
    a.writeBuffer(&v, "int", 4);
    a.writeLong(1);
    a.writeDouble(1.0);
    a.writeString("abcd", 4);
    EXPECT_EQ(a.GetBufferOffset(), 0);
    EXPECT_TRUE(log.contains("pass the end"));
}

TEST(ArchiveBounds, NoBufferRefusesEverything) {
    CDataArchive fresh;
    EXPECT_EQ(fresh.getInt(), 0);
    // Without a buffer getString gives an empty text while GetBuffer gives null, so callers of
    // GetBuffer have to check the pointer.
    EXPECT_STREQ(fresh.getString(), "");
    EXPECT_EQ(fresh.GetBuffer(), nullptr);
    char byte = 1;
    EXPECT_EQ(fresh.Write(&byte, 1), 0);

    CDataArchive cleared = archiveOver({1, 2, 3, 4});
    cleared.getByte();
    cleared.clearup();
    EXPECT_EQ(cleared.getDataBuffer(), nullptr);
    EXPECT_EQ(cleared.GetBufferOffset(), 1);  // cursor and size are kept
    // The length is worked out from the kept size and cursor, 4 - 1 = 3, although the bytes are
    // gone. It does not tell whether a read will succeed.
    EXPECT_EQ(cleared.GetLeftBufferLen(), 3);
    EXPECT_EQ(cleared.getByte(), 0);
    EXPECT_EQ(cleared.Write(&byte, 1), 0);
    cleared.disPlay();  // shows nothing, touches nothing
}

// getString moves past the terminating zero, so "ab" takes the cursor to 3 and the next call
// starts at "c". A text with no zero ends at the last byte of the archive.
TEST(ArchiveStrings, ReadsTerminatedTextsAndNeverRunsOff) {
    CDataArchive a = archiveOver({'a', 'b', 0, 'c', 0});
    EXPECT_STREQ(a.getString(), "ab");
    EXPECT_EQ(a.GetBufferOffset(), 3);
    EXPECT_STREQ(a.getString(), "c");
    EXPECT_STREQ(a.getString(), "");  // nothing left
    CDataArchive unterminated = archiveOver({'x', 'y', 'z'});
    EXPECT_STREQ(unterminated.getString(), "xyz");
    EXPECT_EQ(unterminated.GetBufferOffset(), 3);
    // At the end of an existing buffer GetBuffer points to an empty text, unlike the null it gives
    // when there is no buffer.
    EXPECT_STREQ(unterminated.GetBuffer(), "");
}

// Both calls return the cursor from before the move, or -1 with the cursor unmoved. Seek is
// relative: from 4, Seek(6) returns 4 and lands on 10. The position just after the last byte is
// valid, so SeekTo(10) works on ten bytes and SeekTo(11) does not.
TEST(ArchiveCursor, SeekAndSeekToBounds) {
    CDataArchive a(10);
    EXPECT_EQ(a.SeekTo(4), 0);
    EXPECT_EQ(a.Seek(0), 4);
    EXPECT_EQ(a.Seek(6), 4);
    EXPECT_EQ(a.GetBufferOffset(), 10);
    EXPECT_EQ(a.Seek(1), -1);
    EXPECT_EQ(a.SeekTo(10), 10);
    EXPECT_EQ(a.SeekTo(11), -1);
    EXPECT_EQ(a.SeekTo(-1), -1);
    EXPECT_EQ(a.Seek(-11), -1);
    EXPECT_EQ(a.GetBufferOffset(), 10);
    EXPECT_EQ(a.Seek(-10), 10);
    EXPECT_EQ(a.GetBufferOffset(), 0);
}

// copy() starts again at 0, while assignment and the copy constructor take over the cursor. From
// cursor 5 the assigned archive reads 6, and the archive constructed from it afterwards goes on
// with 7.
TEST(ArchiveCopies, CopyStartsAtZeroAndNeverSharesTheBuffer) {
    CDataArchive a = archiveOver({1, 2, 3, 4, 5, 6, 7});
    a.SeekTo(5);
    CDataArchive* c = a.copy();
    EXPECT_EQ(c->GetBufferOffset(), 0);
    EXPECT_EQ(c->GetSize(), 7);
    EXPECT_NE(c->getDataBuffer(), a.getDataBuffer());
    EXPECT_EQ(std::memcmp(c->getDataBuffer(), a.getDataBuffer(), 7), 0);
    // The caller owns what copy() returns and gives it back through deleteData, which also accepts
    // null.
    CDataArchive::deleteData(c);
    CDataArchive::deleteData(nullptr);

    CDataArchive assigned;
    assigned = a;
    EXPECT_EQ(assigned.GetBufferOffset(), 5);
    EXPECT_NE(assigned.getDataBuffer(), a.getDataBuffer());
    a.clearup();  // the copy keeps its own bytes
    EXPECT_EQ(assigned.getByte(), 6);
    CDataArchive constructed(assigned);
    EXPECT_EQ(constructed.getByte(), 7);
}

// The cursor sets the length sent: 7 of the 200 bytes go out. Sending releases the buffer, so an
// archive serves for one send and the second call does nothing.
TEST(ArchiveSending, SendDataHandsOverExactlyTheBytesWritten) {
    RecordingSocketManager manager;
    CDataArchive a(200);
    a.setSocketManager(&manager);
    a.writeString("1234567", 7);
    a.sendData();
    ASSERT_EQ(manager.sent.size(), 1u);
    EXPECT_EQ(manager.sent[0], Bytes({'1', '2', '3', '4', '5', '6', '7'}));
    EXPECT_EQ(a.getDataBuffer(), nullptr);
    a.sendData();  // nothing left to send: no second call
    EXPECT_EQ(manager.sent.size(), 1u);

    CDataArchive unsent;
    unsent.Init("ab", 2);
    unsent.setSocketManager(nullptr);
    unsent.sendData();
    // With no manager set, sendData leaves the buffer in place.
    EXPECT_NE(unsent.getDataBuffer(), nullptr);
}

TEST(ArchiveDisplay, ShowsWrittenBytesAsDecimals) {
    // The list of shown boxes is shared by the whole process, so it is emptied before the two
    // boxes are counted.
    engine::clearShownMessageBoxes();
    CDataArchive a(8);
    a.writeString("\x01\xff", 2);
    a.disPlay();
    CDataArchive empty(8);
    empty.disPlay();
    const auto& boxes = engine::shownMessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    // Bytes up to the cursor are shown as unsigned numbers, each followed by a comma. An archive
    // with nothing written still shows a box, with an empty text.
    EXPECT_EQ(boxes[0].message, "1,255,");
    EXPECT_EQ(boxes[0].title, "show");
    EXPECT_EQ(boxes[1].message, "");
}

TEST(FileDataReader, ReadsBigEndianNumbersAndStopsAtTheEnd) {
    std::string path = std::string(testing_paths::binaryDir()) + "/filedata_test.bin";
    {
        // The block closes the stream, so the bytes are on disk before FileData opens the file.
        std::ofstream out(path, std::ios::binary);
        const unsigned char bytes[] = {0x07, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 'h', 'i', 0, 0x01};
        out.write(reinterpret_cast<const char*>(bytes), sizeof bytes);
    }
    FileData* data = FileData::create();
    EXPECT_EQ(data->m_Buf, nullptr);
    EXPECT_EQ(data->readByte(), 0);  // no file yet
    data->setBufFromFile((std::string(testing_paths::binaryDir()) + "/no-such-file.bin").c_str());
    EXPECT_EQ(data->m_Buf, nullptr);
    data->setBufFromFile(path.c_str());
    ASSERT_NE(data->m_Buf, nullptr);
    EXPECT_EQ(data->readByte(), 7);
    // Unlike getTowByte of the archive, readWord is unsigned: 0xFFFF gives 65535. readInt is
    // signed and gives -1 for four 0xFF bytes.
    EXPECT_EQ(data->readWord(), 65535);
    EXPECT_EQ(data->readInt(), -1);
    // get_m_Buf returns the text at the cursor without moving it. The readWord and readByte that
    // follow step over 'h', 'i' and the zero, three bytes, to reach the final 1.
    EXPECT_STREQ(data->get_m_Buf(), "hi");
    data->readWord();
    data->readByte();
    EXPECT_EQ(data->readByte(), 1);
    EXPECT_EQ(data->readInt(), 0);  // past the end: refused, cursor kept
    EXPECT_STREQ(data->get_m_Buf(), "");
    data->set_m_Buf("\x01\x02");
    // set_m_Buf replaces the data and puts the cursor back to the start, so the new text is read
    // from its first byte.
    EXPECT_EQ(data->readWord(), 0x0102);
    EXPECT_EQ(data->readByte(), 0);
    delete data;
}
