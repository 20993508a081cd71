// Packet recordings: the file format (written, read back, and refused or skipped line by line when
// truncated, hand-edited or from another version), and a recorded session against a real server
// replayed without one, notification for notification and frame for frame.
#include <gtest/gtest.h>

#include <fstream>
#include <utility>

#include "GameClient/devtools/CPacketRecorder.h"
#include "GameClient/devtools/CPacketReplayer.h"
#include "GameClient/devtools/PacketRecording.h"
#include "GameClient/net/CClientSocketSink.h"
#include "GameClient/net/CSocketManager.h"
#include "GameClient/shell/CGlobalClient.h"
#include "NetTestSupport.h"
#include "support/LogCapture.h"

using namespace nettest;

namespace {

std::string tempFile(const std::string& name, const std::string& text) {
    std::string path = ::testing::TempDir() + name;
    // Binary mode keeps the line ends as given. The temporary stream closes at the end of the
    // statement, so the file is complete before its path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

const std::string kHeader = "{\"recording\":\"gameclient packets\",\"version\":1}\n";

TEST(PacketRecordingFormat, EntryLinesReadBackAsWritten) {
    PacketRecording::Entry entry;
    entry.time = 1.25;
    entry.frame = 42;
    entry.incoming = false;
    // The explicit length is needed because the packet contains zero bytes, at which a plain C
    // string would end. The first two bytes are the length word (7, counting itself) and the next
    // two the identifier, high byte first.
    entry.bytes = std::string("\x00\x07\x80\x01\xff\x00\x22", 7);  // identifier 0x8001, quote byte
    std::string line = PacketRecording::EntryLine(entry);
    // The identifier is written unsigned: 0x8001 appears as 32769, not as the negative 16-bit
    // value -32767.
    EXPECT_NE(line.find("\"id\":32769"), std::string::npos);
    PacketRecording::Entry back;
    std::string error;
    ASSERT_TRUE(PacketRecording::ParseEntry(line, &back, &error)) << error;
    EXPECT_EQ(back.bytes, entry.bytes);
    EXPECT_EQ(back.frame, 42);
    EXPECT_FALSE(back.incoming);
    EXPECT_DOUBLE_EQ(back.time, 1.25);
}

TEST(PacketRecordingFormat, BadLinesAreRefusedWithAReason) {
    // The sound form of these lines is a 6-byte packet: length word 0006, identifier 0103 (259),
    // payload 0100. The first ten cases spoil one thing in it, such as a length word of 9 over six
    // bytes. The next is consistent in itself but, at 3 bytes, shorter than the 4-byte packet
    // header, and the last is not JSON at all.
    const struct {
        const char* line;
        const char* reason;
    } cases[] = {
        {R"({"t":0.1,"frame":3,"dir":"in","id":259,"len":6,"hex":"0006010301)", "truncated"},
        {R"({"t":0.1,"frame":3,"dir":"in","id":259,"len":6,"hex":"00060103010"})", "odd number"},
        {R"({"t":0.1,"frame":3,"dir":"in","id":259,"len":6,"hex":"00060103zz00"})", "not a hex digit"},
        {R"({"t":0.1,"frame":3,"dir":"in","id":259,"len":7,"hex":"000601030100"})", "does not match the 6"},
        {R"({"t":0.1,"frame":3,"dir":"in","id":260,"len":6,"hex":"000601030100"})", "identifier 259"},
        {R"({"t":0.1,"frame":3,"dir":"in","id":259,"len":6,"hex":"000901030100"})", "length word says 9"},
        {R"({"t":0.1,"frame":3,"dir":"up","id":259,"len":6,"hex":"000601030100"})", "\"dir\""},
        {R"({"t":0.1,"frame":-3,"dir":"in","id":259,"len":6,"hex":"000601030100"})", "out of range"},
        {R"({"t":0.1,"frame":1.5,"dir":"in","id":259,"len":6,"hex":"000601030100"})", "out of range"},
        {R"({"t":0.1,"dir":"in","id":259,"len":6,"hex":"000601030100"})", "no number \"frame\""},
        {R"({"t":0.1,"frame":3,"dir":"in","id":2,"len":3,"hex":"000302"})", "outside 4-64002"},
        {R"(garbage)", "not a JSON object"},
    };
    for (const auto& c : cases) {
        PacketRecording::Entry entry;
        std::string error;
        EXPECT_FALSE(PacketRecording::ParseEntry(c.line, &entry, &error)) << c.line;
        // Only a fragment of the message is compared, so its wording may change as long as it
        // still names the cause.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.line << " -> " << error;
    }
}

TEST(PacketRecordingFormat, LoadSkipsBadLinesNamingThemAndRefusesOtherFiles) {
    std::string good = R"({"t":0.1,"frame":3,"dir":"in","id":259,"len":6,"hex":"000601030100","extra":"ok"})";
    std::string earlier = R"({"t":0.2,"frame":2,"dir":"in","id":259,"len":6,"hex":"000601030100"})";
    std::string path =
        tempFile("rec_mixed.jsonl", kHeader + good + "\n\n" + earlier + "\n" + good.substr(0, 30));
    std::vector<PacketRecording::Entry> entries;
    std::vector<std::string> problems;
    std::string error;
    ASSERT_TRUE(PacketRecording::Load(path, &entries, &problems, &error)) << error;
    ASSERT_EQ(entries.size(), 1u);  // unknown keys are ignored
    EXPECT_EQ(entries[0].line, 2);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].find(path + ":4: frame 2 comes after frame 3"), std::string::npos) << problems[0];
    EXPECT_NE(problems[1].find(path + ":5: line ends inside the object (truncated?)"), std::string::npos)
        << problems[1];

    // These faults concern the whole file, so Load returns false and gives the reason in `error`,
    // unlike bad entry lines, which go to `problems` while the load succeeds. The second case is a
    // valid entry standing where the header belongs.
    const std::pair<std::string, std::string> refused[] = {
        {"{\"recording\":\"gameclient packets\",\"version\":2}\n" + good, "recording version 2"},
        {good + "\n", "not a packet recording"},
        {"", "empty"},
    };
    for (const auto& r : refused) {
        std::string other = tempFile("rec_refused.jsonl", r.first);
        EXPECT_FALSE(PacketRecording::Load(other, &entries, &problems, &error));
        EXPECT_NE(error.find(r.second), std::string::npos) << error;
    }
    EXPECT_FALSE(
        PacketRecording::Load(::testing::TempDir() + "no_such_recording", &entries, &problems, &error));
}

// Records every notification of a few names with the frame it came in (counted from `start`).
class FrameProbe : public engine::Ref {
public:
    // The names are kept because the destructor has to remove the same observers. The tests put
    // probes on the stack, so no registration may outlive the object.
    explicit FrameProbe(std::vector<std::string> names) : m_names(std::move(names)) {
        for (const std::string& name : m_names)
            engine::NotificationCenter::instance().addObserver(this, callfuncO_selector(FrameProbe::onPost),
                                                               name, nullptr);
    }
    ~FrameProbe() override {
        for (const std::string& name : m_names)
            engine::NotificationCenter::instance().removeObserver(this, name);
    }
    // The posted object is ignored: the packet is read from the shared g_dataArchive buffer while
    // the notification is being delivered.
    void onPost(engine::Ref*) {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(g_dataArchive.getDataBuffer());
        char name[16];
        // Bytes 2 and 3 are the identifier, high byte first. Going through int16_t extends the
        // sign, so 0x0103 becomes "103" but 0x8001 becomes "ffff8001", matching the names the test
        // observes.
        std::snprintf(name, sizeof name, "%x", static_cast<unsigned>(static_cast<int16_t>(p[2] << 8 | p[3])));
        // Frames are stored relative to `start`, which makes two sessions comparable even if they
        // begin at different total frame counts.
        seen.emplace_back(engine::Director::instance().getTotalFrames() - start, name);
    }
    // Set by the test after construction and before the first packet is delivered.
    uint64_t start = 0;
    std::vector<std::pair<uint64_t, std::string>> seen;

private:
    std::vector<std::string> m_names;
};

class RecordReplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::instance().resetForTests();
        // The manager belongs to a global object shared by the tests, so whatever an earlier one
        // left open is closed before a new Create.
        manager().Close();
        ASSERT_TRUE(manager().Create());
        manager().SetClientSocketSink(&g_ClientSocketSink);
    }
    void TearDown() override {
        // A failed ASSERT can leave the test body before it unhooks its tap, which is a local
        // object there. The pointer is therefore cleared before anything else is done with the
        // manager.
        manager().SetPacketTap(nullptr);
        manager().Close();
        engine::Director::instance().resetForTests();
    }
    static CSocketManager& manager() { return g_GlobalClient.m_SocketManager; }
    // Waits for the receive thread to queue `count` packets, so the frame they go out in is fixed.
    static void waitQueued(int count) {
        ASSERT_TRUE(pollUntil([&] { return manager().GetPendingPacketCount() >= count; }));
    }
};

TEST_F(RecordReplayTest, ReplayGivesTheSameNotificationsInTheSameFramesWithoutAServer) {
    const std::vector<std::string> names = {"103", "ab", "ffff8001"};
    const std::string path = ::testing::TempDir() + "session.jsonl";
    // Declared outside the block because it is the only thing, besides the file, carried from the
    // recorded session to the replay.
    std::vector<std::pair<uint64_t, std::string>> recorded;
    {
        // The block ends the server, the recorder and the first probe before the replay begins, so
        // the second half cannot get its packets from a live connection.
        LoopbackServer server;
        ASSERT_TRUE(manager().Connect("127.0.0.1", server.port()));
        CPacketRecorder recorder;
        ASSERT_TRUE(recorder.Open(path));
        manager().SetPacketTap(&recorder);
        FrameProbe probe(names);
        // Frame zero of the recorded session. The two empty frames after it are repeated in the
        // replay, so the send falls at the same point in both.
        probe.start = engine::Director::instance().getTotalFrames();
        stepFrame();
        stepFrame();
        manager().SendData("\x01\x03", 2);
        // Four bytes arrive for the two passed to SendData: the length word goes in front of the
        // identifier.
        ASSERT_TRUE(server.waitForReceived(4));
        // Two packets in one segment (two frames), a gap, then one more.
        ASSERT_TRUE(server.send(concat({packet(0x0103, {1, 0}), packet(0x00ab)})));
        waitQueued(2);
        // Two of these frames deliver the queued packets, one each, and the rest stay empty. That
        // gives the recording a pause which the replay has to reproduce.
        for (int i = 0; i < 5; ++i) stepFrame();
        ASSERT_TRUE(server.send(packet(0x8001, {9, 9, 9})));
        waitQueued(1);
        for (int i = 0; i < 3; ++i) stepFrame();
        recorded = probe.seen;
        // The tap is removed before the recorder goes out of scope at the end of the block.
        manager().SetPacketTap(nullptr);
        manager().Close();
    }
    ASSERT_EQ(recorded.size(), 3u);
    EXPECT_EQ(recorded[0].second, "103");
    // One packet goes out per frame, even when both were already queued.
    EXPECT_EQ(recorded[1].first, recorded[0].first + 1);

    engine::Director::instance().resetForTests();
    ASSERT_TRUE(manager().Create());
    LogCapture log;
    CPacketReplayer replayer;
    ASSERT_TRUE(replayer.Load(path));
    // The packet sent by the client is in the recording too but is not counted as incoming.
    EXPECT_EQ(replayer.IncomingCount(), 3u);
    // The replayer has to be in place before Connect, which it answers. The recorder above could
    // be attached after the connection was made.
    manager().SetPacketTap(&replayer);
    FrameProbe probe(names);
    probe.start = engine::Director::instance().getTotalFrames();
    // Started in the frame the probe takes as zero, so the replay's frames and the probe's count
    // from the same point.
    replayer.Start();
    ASSERT_TRUE(manager().Connect("127.0.0.1", 1));  // nothing listens there: the replay answers
    EXPECT_TRUE(manager().IsConnect());
    stepFrame();
    stepFrame();
    manager().SendData("\x01\x03", 2);  // as recorded: no complaint
    // The recorded session lasted ten frames; these run well past its end, so a surplus
    // notification would show up as well.
    for (int i = 0; i < 20; ++i) stepFrame();
    // Compares names, order and relative frames in one go.
    EXPECT_EQ(probe.seen, recorded);
    EXPECT_EQ(log.count("differs from the recording"), 0);
    // A session that leaves the recorded path is told once.
    manager().SendData("\x01\x04", 2);
    manager().SendData("\x01\x05", 2);
    EXPECT_EQ(log.count("differs from the recording"), 1);
}

TEST_F(RecordReplayTest, RecordingStopsCleanlyWhenItsFileCannotBeMade) {
    LogCapture log;
    CPacketRecorder recorder;
    EXPECT_FALSE(recorder.Open(::testing::TempDir() + "no/such/folder/rec.jsonl"));
    EXPECT_TRUE(log.contains("cannot be created"));
    CPacketReplayer replayer;
    // A recording with another version number is refused as a whole, and the log names the version
    // that can be read.
    EXPECT_FALSE(
        replayer.Load(tempFile("rec_v9.jsonl", "{\"recording\":\"gameclient packets\",\"version\":9}\n")));
    EXPECT_TRUE(log.contains("this build reads version 1"));
}

}  // namespace
