// The net and shell classes as the scripts see them: a Lua observer of a delivered message reading
// its fields, the archive's script forms, typed DWORD/BOOL values, and the copy-on-assignment rule.
#include <gtest/gtest.h>

#include <string>

#include "GameClient/binding/ClientBinding.h"
#include "GameClient/net/CClientSocketSink.h"
#include "GameClient/net/CSocketManager.h"
#include "GameClient/shell/CGlobalClient.h"
#include "NetTestSupport.h"
#include "support/LogCapture.h"
#include "support/LuaRunner.h"

using namespace nettest;

namespace {
// Tests and scripts share this one manager: Lua reaches the same object through
// g_GlobalClient:GetSocketManager(), so what a script does to it can be checked here in C++.
CSocketManager& manager() {
    return g_GlobalClient.m_SocketManager;
}

// The binding is registered once for the suite, while each test makes its own LuaRunner and so
// starts with fresh script globals. The native globals outlive a test, so the fixture resets the
// director on both sides. A test that needs packets sets up the manager and sink itself.
class ScriptBindingTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { registerClientBinding(); }
    void SetUp() override { engine::Director::instance().resetForTests(); }
    void TearDown() override {
        // Closed before the sink is reset, so the connection is down by the time the object it
        // reports to loses its state.
        manager().Close();
        g_ClientSocketSink.resetForTests();
        engine::Director::instance().resetForTests();
    }
};
}  // namespace

TEST_F(ScriptBindingTest, ScriptObservesMessage103AndReadsItsFields) {
    LoopbackServer server;
    manager().Close();
    ASSERT_TRUE(manager().Create());
    ASSERT_TRUE(g_ClientSocketSink.Create());
    // The sink has to be attached before packets arrive: a manager without one reads the stream
    // but queues nothing.
    manager().SetClientSocketSink(&g_ClientSocketSink);
    g_GlobalClient.setChannelState(false);
    LuaRunner lua;
    // The raw string is interrupted once to splice in the port the server was given. The observer
    // is registered before Connect, so no packet can be delivered ahead of it. Inside the callback
    // the reads must follow the wire order, as each moves the archive's cursor: length word,
    // identifier, one byte, then the text.
    ASSERT_TRUE(lua.run(R"(
        seen = { count = 0 }
        local sm = g_GlobalClient:GetSocketManager()
        NotificationCenter:instance():registerScriptObserver(sm, function(object, name)
            local a = g_dataArchive
            seen.count = seen.count + 1
            seen.name = name
            seen.cursor = a:GetBufferOffset()
            seen.len = a:getTowByte()
            seen.id = a:getTowByte()
            seen.field = a:getByte()
            seen.text = a:getString()
        end, "103")
        assert(sm:Connect("127.0.0.1", )" +
                        std::to_string(server.port()) + R"())
        assert(sm:IsConnect())
    )"));
    ASSERT_TRUE(server.waitForClients(1));
    // The length word counts itself: 2 for the length, 2 for the identifier, 1 for the byte and 3
    // for "ok" with its zero make 8. The identifier 0x0103 is 259 as a number and "103" in hex,
    // which is the name the observer asked for.
    ASSERT_TRUE(server.send({0x00, 0x08, 0x01, 0x03, 0x01, 'o', 'k', 0x00}));
    // The receive thread queues the packet at its own time, so the test waits for the queue first;
    // the observer runs only once a frame is stepped.
    ASSERT_TRUE(pollUntil([] { return manager().GetPendingPacketCount() == 1; }));
    stepFrame();
    EXPECT_EQ(lua.number("seen.count"), 1);
    EXPECT_EQ(lua.text("seen.name"), "103");
    // The cursor starts at 0 with the length word still in the archive, which is why a script has
    // to read the length before the identifier.
    EXPECT_EQ(lua.number("seen.cursor"), 0);
    EXPECT_EQ(lua.number("seen.len"), 8);
    EXPECT_EQ(lua.number("seen.id"), 259);
    EXPECT_EQ(lua.number("seen.field"), 1);
    EXPECT_EQ(lua.text("seen.text"), "ok");

    // The script's SendData frames a body of `len` bytes: the text's, then zeros; a negative count
    // sends nothing.
    ASSERT_TRUE(lua.run("g_GlobalClient:GetSocketManager():SendData('\\1\\3', 2)"));
    {
        LogCapture log;
        ASSERT_TRUE(lua.run("g_GlobalClient:GetSocketManager():SendData('\\9', -1)"));
        EXPECT_TRUE(log.contains("refused a body of -1 bytes"));
    }
    // Five bytes of text with a count of 6 give one added zero, and the length word in front makes
    // that 8 bytes. With the 4 bytes of the first call the server should hold 12, so anything sent
    // for the refused count of -1 would show up in the comparison.
    ASSERT_TRUE(lua.run("g_GlobalClient:GetSocketManager():SendData('\\1\\3abc', 6)"));
    ASSERT_TRUE(server.waitForReceived(12));
    EXPECT_EQ(server.received(),
              Bytes({0x00, 0x04, 0x01, 0x03, 0x00, 0x08, 0x01, 0x03, 'a', 'b', 'c', 0x00}));
    // A table cannot stand for the text: the binding raises an error that names the function
    // instead of converting it.
    EXPECT_NE(
        lua.errorOf("g_GlobalClient:GetSocketManager():SendData({}, 2)").find("error in function 'SendData'"),
        std::string::npos);
}

TEST_F(ScriptBindingTest, ArchiveScriptForms) {
    LuaRunner lua;
    // Covers both ways of making an archive, CDataArchive(n) and CDataArchive:new(n). The fields
    // written to `a` are read back in the same order after SeekTo(0), and `b` is filled by Init
    // with a count below and then above the length of its text.
    ASSERT_TRUE(lua.run(R"(
        a = CDataArchive(32)
        b = CDataArchive:new(16)
        sizes = a:GetLeftBufferLen() + b:GetLeftBufferLen()
        wordBack = a:writeBuffer(0x0102, "WORD", 2)
        uintBack = a:writeBuffer(4294967295, "UINT", 4)
        a:writeString("ab", 3)
        a:writeLong(-1)
        written = a:GetBufferOffset()
        a:SeekTo(0)
        word = a:getTowByte()
        uint = a:getInt()
        text = a:getString()
        long = a:getLong()
        b:Init("hello", 3)
        cut = b:getString()
        b:Init("hi", 5)
        padded = b:GetLeftBufferLen()
        rest = b:Read(2)
        refused = b:Read(9)
        ok = b:Write("x", 1)
        b:delete()
    )"));
    EXPECT_EQ(lua.number("sizes"), 48);
    EXPECT_EQ(lua.number("wordBack"), 258);
    // 4294967295 fills all 32 bits, and the same bits read as a signed integer are -1; getInt
    // below gives the same.
    EXPECT_EQ(lua.number("uintBack"), -1);
    // The cursor counts the bytes written: WORD 2, UINT 4, "ab" with its zero 3, and 8 for
    // writeLong, which takes 8 bytes whatever the platform's long is.
    EXPECT_EQ(lua.number("written"), 2 + 4 + 3 + 8);
    EXPECT_EQ(lua.number("word"), 258);
    EXPECT_EQ(lua.number("uint"), -1);
    EXPECT_EQ(lua.text("text"), "ab");
    EXPECT_EQ(lua.number("long"), -1);
    // The count given to Init decides the content: 3 of "hello" keeps "hel", and getString stops
    // there although no zero follows. With 5 for "hi" the archive holds 5 bytes, the added ones
    // being zeros.
    EXPECT_EQ(lua.text("cut"), "hel");
    EXPECT_EQ(lua.number("padded"), 5);
    EXPECT_EQ(lua.text("rest"), "hi");
    // After Read(2) only 3 bytes remain, so Read(9) gives an empty text rather than the part that
    // is there.
    EXPECT_EQ(lua.text("refused"), "");
    EXPECT_EQ(lua.text("tolua.type(ok)"), "BOOL");  // a typed object, not a number
}

// Binary fields, counts beyond the text, the 32-bit integer passed by address, and the archive
// helpers called on an archive.
TEST_F(ScriptBindingTest, ArchiveScriptFormsKeepEveryByte) {
    LuaRunner lua;
    // The escapes are Lua's, since a raw string leaves them alone. The zero bytes inside the text
    // check that lengths come from the count and not from a terminating zero.
    ASSERT_TRUE(lua.run(R"(
        a = CDataArchive(16)
        a:Init("\0\1\0\2", 4)
        bin = a:Read(4)
        cursor = a:GetBufferOffset()
        w = CDataArchive(4)
        w:writeBuffer(0x12345678, "WORD", 4)
        w:SeekTo(0)
        wordBytes = w:Read(4)
    )"));
    EXPECT_EQ(lua.number("#bin"), 4);
    EXPECT_TRUE(lua.truth("bin == '\\0\\1\\0\\2'"));
    EXPECT_EQ(lua.number("cursor"), 4);
    // Lua escapes are decimal: 86, 120, 52, 18 are 56 78 34 12 in hex. The number lies in memory
    // as 78 56 34 12; "WORD" swaps the first two bytes only, and the other two of the 4 asked for
    // follow unswapped.
    EXPECT_TRUE(lua.truth("wordBytes == '\\86\\120\\52\\18'"));  // 56 78 34 12
    // The argument is taken as one unsigned byte, so -1 becomes 255 and 200 stays 200.
    EXPECT_TRUE(lua.truth("a:Byte2Int(-1) == 255 and a:Byte2Int(200) == 200"));
    EXPECT_TRUE(lua.truth("a:isBigEdian() == false"));
    EXPECT_NE(lua.errorOf("CDataArchive:Byte2Int(-1)").find("error in function 'Byte2Int'"),
              std::string::npos);
    // After deleteData the script still holds `d`; using it must end in an error about 'self', not
    // in a call on the deleted archive.
    ASSERT_TRUE(lua.run("d = CDataArchive:new(8); a:deleteData(d)"));
    EXPECT_NE(lua.errorOf("d:getByte()").find("invalid 'self' in function 'getByte'"), std::string::npos);
    {
        LogCapture log;
        // The cursor is still at 4 from the first Read, which is the position the log line
        // reports.
        EXPECT_EQ(lua.text("a:Read(100)"), "");
        EXPECT_TRUE(log.contains("Read: 100 bytes at 4 pass the end"));
    }
}

// OnRecv takes `len` bytes (the text's, then zeros): a packet whose body ends in zeros can be fed
// from a shorter script string.
TEST_F(ScriptBindingTest, OnRecvPadsTheChunkWithZeros) {
    manager().Close();
    ASSERT_TRUE(manager().Create());
    ASSERT_TRUE(g_ClientSocketSink.Create());
    manager().SetClientSocketSink(&g_ClientSocketSink);
    LuaRunner lua;
    // Four bytes are given with a count of 6, so two zeros are added and the length word 6 is
    // satisfied. The identifier 0x0104 makes the notification "104".
    ASSERT_TRUE(
        lua.run("tolua.cast(g_GlobalClient:GetSocketManager(), 'CSocketManager'):OnRecv('\\0\\6\\1\\4', 6)"));
    // No polling here: OnRecv cuts and queues on the calling thread, without a connection.
    ASSERT_EQ(manager().GetPendingPacketCount(), 1);
    // The probe may come after the packet is queued, because the post happens only in the next
    // frame.
    Probe probe("104");
    stepFrame();
    ASSERT_EQ(probe.seen.size(), 1u);
    EXPECT_EQ(probe.seen[0].archive, Bytes({0x00, 0x06, 0x01, 0x04, 0x00, 0x00}));
    LogCapture log;
    ASSERT_TRUE(
        lua.run("tolua.cast(g_GlobalClient:GetSocketManager(), 'CSocketManager'):OnRecv('\\0\\6', -3)"));
    EXPECT_TRUE(log.contains("OnRecv: refused a count of -3 bytes"));
    // A count far past the text (a saturated huge number) is refused, not fed as gigabytes of zeros.
    ASSERT_TRUE(
        lua.run("tolua.cast(g_GlobalClient:GetSocketManager(), 'CSocketManager'):OnRecv('\\0\\6', 1e300)"));
    EXPECT_TRUE(log.contains("OnRecv: refused a count of 2147483647 bytes for 2 given"));
    EXPECT_EQ(manager().GetPendingPacketCount(), 0);
}

// nil for a text argument or variable is the binding's argument error, never a null text in
// native code; out-of-range numbers saturate; scalar objects and the globals are not deletable.
TEST_F(ScriptBindingTest, BadScriptValuesAreRefused) {
    // The cases below write into the global parameter record, so a copy is kept to put back at the
    // end.
    SGameParameter saved = *g_GlobalClient.getParameter();
    LuaRunner lua;
    // `fd` is a script global, so the cases below can use it by name: they all run in the same Lua
    // state.
    ASSERT_TRUE(lua.run("fd = FileData:new_local()"));
    const struct {
        const char* call;
        const char* error;
    } cases[] = {
        {"g_GlobalClient:setUserName(nil)", "error in function 'setUserName'"},
        {"g_GlobalClient:setUserPass(nil)", "error in function 'setUserPass'"},
        {"g_GlobalClient:setChannel(nil)", "error in function 'setChannel'"},
        {"g_GlobalClient:setUCSid(nil)", "error in function 'setUCSid'"},
        {"g_GlobalClient:setApkVersion(nil)", "error in function 'setApkVersion'"},
        {"g_GlobalClient:setProxyServerInfo(nil)", "error in function 'setProxyServerInfo'"},
        {"g_GlobalClient:FloatMsg(1, nil, 0)", "error in function 'FloatMsg'"},
        {"g_GlobalClient:GetSocketManager():Connect(nil, 80)", "error in function 'Connect'"},
        {"g_GlobalClient:GetSocketManager():SendData(nil, 2)", "error in function 'SendData'"},
        {"CDataArchive(4):writeString(nil, 2)", "error in function 'writeString'"},
        {"CDataArchive(4):writeBuffer(1, nil, 2)", "error in function 'writeBuffer'"},
        {"fd:setBufFromFile(nil)", "error in function 'setBufFromFile'"},
        {"g_GlobalClient:getParameter().loginIp = nil", "invalid type in variable assignment"},
        {"fd.m_Buf = nil", "invalid type in variable assignment"},
        {"g_GlobalClient:getParameter().dwReConnectTimes:delete()", "attempt to call method 'delete'"},
        {"CDataArchive(4):Write('a', 1):delete()", "attempt to call method 'delete'"},
        {"g_GlobalClient:delete()", "not owned by the scripts"},
        {"g_dataArchive:delete()", "not owned by the scripts"},
        {"g_WndSysHelper:delete()", "not owned by the scripts"},
        {"tolua.cast(g_GlobalClient:GetSocketManager(), 'CSocketManager'):delete()",
         "not owned by the scripts"},
        {"g_dataArchive:deleteData(g_dataArchive)", "not owned by the scripts"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_NE(lua.errorOf(c.call).find(c.error), std::string::npos) << lua.errorOf(c.call);
    }
    EXPECT_TRUE(g_GlobalClient.GetSocketManager() != nullptr);
    EXPECT_EQ(lua.text("g_GlobalClient:getParameter().loginIp"), saved.loginIp);

    // Conversion to a 32-bit field: values out of range, infinity included, stop at the nearest
    // limit, not-a-number becomes 0, and fractions are cut towards zero, so -7.9 gives -7.
    const struct {
        const char* value;
        int32_t expected;
    } numbers[] = {
        {"1e12", INT32_MAX}, {"-1e12", INT32_MIN}, {"0/0", 0},
        {"1/0", INT32_MAX},  {"-7.9", -7},         {"84848", 84848},
    };
    for (const auto& n : numbers) {
        SCOPED_TRACE(n.value);
        ASSERT_TRUE(lua.run(std::string("g_GlobalClient:getParameter().loginPort = ") + n.value));
        EXPECT_EQ(g_GlobalClient.getParameter()->loginPort, n.expected);
    }
    // Arguments and variables of other widths follow the same rule.
    ASSERT_TRUE(lua.run("c = Color3B(300, -5, 7.9); c.g = 1e9"));
    // The constructor turns 300, -5 and 7.9 into 255, 0 and 7; the assignment of 1e9 then lifts g
    // from 0 to 255.
    EXPECT_EQ(lua.text("c.r .. ',' .. c.g .. ',' .. c.b"), "255,255,7");
    ASSERT_TRUE(lua.run("c.g = -1e9"));
    EXPECT_EQ(lua.number("c.g"), 0);
    *g_GlobalClient.getParameter() = saved;
}

// The source archive is deleted before the global one is read, so the text survives only if the
// assignment copied the bytes and not just the pointer.
TEST_F(ScriptBindingTest, AssigningToTheGlobalArchiveCopiesTheBuffer) {
    LuaRunner lua;
    ASSERT_TRUE(lua.run(R"(
        local b = CDataArchive:new(4)
        b:Init("wxyz", 4)
        g_dataArchive = b
        b:delete()
        copied = g_dataArchive:getString()
    )"));
    EXPECT_EQ(lua.text("copied"), "wxyz");
    // The global archive outlives the test, so its copied bytes are dropped here.
    g_dataArchive.clearup();
}

TEST_F(ScriptBindingTest, ParameterRecordFieldsAndTypedNumbers) {
    LuaRunner lua;
    SGameParameter saved = *g_GlobalClient.getParameter();
    // A value set from C++ gives the script a DWORD object to copy into another DWORD field; a
    // plain Lua number is refused there, as the last check shows.
    g_GlobalClient.getParameter()->dwServerPort = 7001;
    ASSERT_TRUE(lua.run(R"(
        p = g_GlobalClient:getParameter()
        portType = tolua.type(p.dwServerPort)
        loginType = type(p.loginPort)
        p.loginIp = "10.2.3.4"
        p.resDir = string.rep("d", 100)
        p.dwReConnectTimes = p.dwServerPort
        device = g_GlobalClient:getStrDevice()
        platformNo = g_GlobalClient:getTargetPlatform()
    )"));
    EXPECT_EQ(lua.text("portType"), "DWORD");
    EXPECT_EQ(lua.text("loginType"), "number");
    EXPECT_STREQ(g_GlobalClient.getParameter()->loginIp, "10.2.3.4");
    // A text too long for its field is cut, not refused: of 100 characters 79 remain, followed by
    // the terminating zero.
    EXPECT_EQ(std::string(g_GlobalClient.getParameter()->resDir), std::string(79, 'd'));
    EXPECT_EQ(g_GlobalClient.getParameter()->dwReConnectTimes, 7001u);
    EXPECT_EQ(lua.text("device"), "android");
    EXPECT_EQ(lua.number("platformNo"), 2);
    EXPECT_NE(lua.errorOf("g_GlobalClient:getParameter().dwServerPort = 5")
                  .find("invalid type in variable assignment"),
              std::string::npos);
    *g_GlobalClient.getParameter() = saved;
}

TEST_F(ScriptBindingTest, FileDataCursorAsAString) {
    LuaRunner lua;
    ASSERT_TRUE(lua.run(R"(
        f = FileData:create()
        f.m_Buf = "\1\2rest"
        word = f:readWord()
        tail = f.m_Buf
        f:delete()
    )"));
    EXPECT_EQ(lua.number("word"), 0x0102);
    // m_Buf reads as the text from the cursor on: readWord took the two bytes 1 and 2, high byte
    // first, and left "rest".
    EXPECT_EQ(lua.text("tail"), "rest");
    EXPECT_NE(lua.errorOf("FileData.readByte(nil)").find("readByte"), std::string::npos);
}
