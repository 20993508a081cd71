// The Lua debugger in process: the protocol's JSON refuses what is malformed and writes valid
// UTF-8 whatever a script's strings hold; an attached editor costs no debug hook until a
// breakpoint or a pause needs one, and the hook goes when nothing does. The stops themselves are
// driven end to end through the built host (tests/devtools/dap).
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <lua.hpp>
#include <string>

#include "GameClient/devtools/CLuaDebugger.h"
#include "GameClient/devtools/JsonValue.h"
#include "support/LuaRunner.h"

namespace {

TEST(JsonValueTest, MalformedInputIsRefusedWithAReason) {
    const char* const bad[] = {
        "",
        "{",
        "{\"a\":}",
        "{\"a\" 1}",
        "[1,]",
        "[1 2]",
        "\"open",
        "tru",
        "nul",
        "01",
        "1.",
        "-",
        "1e",
        "{} x",
        "{a:1}",
        "\"\\x\"",
        "\"\\u12\"",
        "\"\\ud800\"",
        "\"\\udc00\"",
        "\"a\nb\"",
        "'x'",
        "[\"\\ud800\\u0041\"]",
    };
    for (const char* text : bad) {
        JsonValue value;
        std::string error;
        EXPECT_FALSE(JsonValue::parse(text, std::strlen(text), &value, &error)) << text;
        EXPECT_NE(error.find(" at byte "), std::string::npos) << text << ": " << error;
    }
    // Nesting is bounded, so a hostile message cannot exhaust the stack.
    std::string deep(JsonValue::kMaxDepth + 2, '[');
    deep += std::string(JsonValue::kMaxDepth + 2, ']');
    JsonValue value;
    std::string error;
    EXPECT_FALSE(JsonValue::parse(deep.data(), deep.size(), &value, &error));
    EXPECT_NE(error.find("nested too deeply"), std::string::npos) << error;
}

TEST(JsonValueTest, ValuesRoundTripAndOutputIsValidUtf8) {
    const char text[] =
        R"({"seq":3,"type":"request","arguments":{"lines":[1,2.5,-3e2],"ok":true,"none":null,)"
        R"("name":"\u00e9\ud83d\ude00\t\"q\""}})";
    JsonValue value;
    std::string error;
    ASSERT_TRUE(JsonValue::parse(text, sizeof text - 1, &value, &error)) << error;
    EXPECT_EQ(value["seq"].integer(), 3);
    EXPECT_EQ(value["arguments"]["lines"].at(1).number(), 2.5);
    EXPECT_EQ(value["arguments"]["lines"].at(1).integer(-1), -1);  // not a whole number
    EXPECT_EQ(value["arguments"]["name"].str(), "\xC3\xA9\xF0\x9F\x98\x80\t\"q\"");
    EXPECT_TRUE(value["missing"]["deeper"].isNull());
    EXPECT_EQ(
        value.dump(),
        "{\"seq\":3,\"type\":\"request\",\"arguments\":{\"lines\":[1,2.5,-300],\"ok\":true,\"none\":null,"
        "\"name\":\"\xC3\xA9\xF0\x9F\x98\x80\\t\\\"q\\\"\"}}");
    // Script strings may hold any bytes: each bad one becomes U+FFFD, controls are escaped.
    EXPECT_EQ(JsonValue(std::string("a\xFF\xC3(\x01\xED\xA0\x80z", 9)).dump(),
              "\"a\\ufffd\\ufffd(\\u0001\\ufffd\\ufffd\\ufffdz\"");
    // Bytes above F4 start no character, whatever follows them.
    EXPECT_EQ(JsonValue(std::string("\xF5\x80\x80\xFF")).dump(), "\"\\ufffd\\ufffd\\ufffd\\ufffd\"");
}

// An editor on a loopback socket, answered by Poll() on this thread.
class DebuggerHookTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(debugger().Listen(0, "/tmp", "/tmp", &error)) << error;
        m_socket = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(debugger().Port()));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(connect(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    }
    void TearDown() override {
        debugger().Shutdown();
        close(m_socket);
    }
    static CLuaDebugger& debugger() { return CLuaDebugger::Instance(); }

    // Sends a request and polls until its response arrives; returns the response.
    JsonValue call(const std::string& command, const std::string& arguments = "{}") {
        int seq = m_seq++;
        std::string body = "{\"seq\":" + std::to_string(seq) + ",\"type\":\"request\",\"command\":\"" +
                           command + "\",\"arguments\":" + arguments + "}";
        std::string message = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
        EXPECT_EQ(send(m_socket, message.data(), message.size(), 0), static_cast<ssize_t>(message.size()));
        for (int round = 0; round < 1000; ++round) {
            debugger().Poll();
            pollfd p{m_socket, POLLIN, 0};
            if (poll(&p, 1, 10) > 0) {
                char chunk[65536];
                ssize_t got = recv(m_socket, chunk, sizeof chunk, 0);
                if (got <= 0) break;
                m_in.append(chunk, static_cast<size_t>(got));
            }
            JsonValue response;
            while (next(&response)) {
                if (response["type"].str() == "response" && response["request_seq"].integer() == seq)
                    return response;
            }
        }
        ADD_FAILURE() << "no response to " << command;
        return JsonValue();
    }
    bool next(JsonValue* out) {
        size_t end = m_in.find("\r\n\r\n");
        if (end == std::string::npos) return false;
        size_t length = std::stoul(m_in.substr(16, end - 16));
        if (m_in.size() < end + 4 + length) return false;
        std::string error;
        EXPECT_TRUE(JsonValue::parse(m_in.data() + end + 4, length, out, &error)) << error;
        m_in.erase(0, end + 4 + length);
        return true;
    }

    int m_socket = -1;
    int m_seq = 1;
    std::string m_in;
};

TEST_F(DebuggerHookTest, TheHookIsThereOnlyWhileABreakpointOrAPauseNeedsIt) {
    LuaRunner lua;
    lua_State* L = lua.state();
    const std::string file = "{\"source\":{\"path\":\"" + std::string(GAME_SOURCE_DIR) +
                             "/demo/resources/lua/showcase.lua\"},\"breakpoints\":";
    EXPECT_TRUE(call("initialize")["success"].boolean());
    EXPECT_TRUE(call("attach")["success"].boolean());
    EXPECT_TRUE(call("configurationDone")["success"].boolean());
    EXPECT_TRUE(debugger().Attached());
    EXPECT_EQ(lua_gethook(L), nullptr) << "an attached editor without breakpoints costs no hook";

    const struct {
        std::string command, arguments;
        bool hooked;
    } steps[] = {
        {"setBreakpoints", file + "[{\"line\":40},{\"line\":9999,\"hitCondition\":\"%0\"}]}", true},
        {"setExceptionBreakpoints", "{\"filters\":[\"error\"]}", true},
        {"setBreakpoints", file + "[]}", false},  // break on error needs no line hook
        {"pause", "{\"threadId\":1}", true},
    };
    for (const auto& step : steps) {
        JsonValue response = call(step.command, step.arguments);
        EXPECT_TRUE(response["success"].boolean()) << step.command << ": " << response.dump();
        EXPECT_EQ(lua_gethook(L) != nullptr, step.hooked) << step.command << " " << step.arguments;
        EXPECT_EQ(debugger().HookInstalled(), step.hooked) << step.command;
    }
    // Leaving removes everything it had put in.
    EXPECT_TRUE(call("disconnect")["success"].boolean());
    EXPECT_EQ(lua_gethook(L), nullptr);
    EXPECT_FALSE(debugger().Attached());
    // A script error is reported as before, with no editor to stop for.
    EXPECT_NE(lua.errorOf("error('after the editor left')").find("after the editor left"), std::string::npos);
}

TEST_F(DebuggerHookTest, RequestsThatNeedAStopAreRefusedWhileRunning) {
    LuaRunner lua;
    call("initialize");
    for (const char* command : {"stackTrace", "scopes", "variables", "next", "stepIn", "stepOut"}) {
        JsonValue response = call(command, "{\"threadId\":1,\"frameId\":1,\"variablesReference\":1}");
        EXPECT_FALSE(response["success"].boolean()) << command;
        EXPECT_EQ(response["message"].str(), "not stopped") << command;
    }
    // While running, the editor's console is the client's console.
    JsonValue response = call("evaluate", "{\"expression\":\"6 * 7\",\"context\":\"repl\"}");
    EXPECT_EQ(response["body"]["result"].str(), "42") << response.dump();
    EXPECT_FALSE(call("evaluate", "{\"expression\":\"error('no')\"}")["success"].boolean());
}

}  // namespace
