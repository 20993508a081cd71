// The script API the game's scripts are written against (ScriptApi.lua, a list kept by hand)
// walked against the real binding: every class, base, function in registration order, variable,
// constant and global, then hostile calls to every function (bad self, dead self, nil, wrong types,
// huge numbers, NaN, a 1 MB string), which must raise the binding's own errors and never crash.
#include <gtest/gtest.h>

#include <string>

#include "GameClient/binding/ClientBinding.h"
#include "engine/base/AutoreleasePool.h"
#include "support/DirectorFixture.h"
#include "support/LoopbackServer.h"
#include "support/LuaRunner.h"

namespace {

class ScriptApiTest : public DirectorFixture {
protected:
    void SetUp() override {
        DirectorFixture::SetUp();
        registerClientBinding();
        lua = std::make_unique<LuaRunner>();
        runFreshScene();
        step();
        ASSERT_TRUE(lua->run(std::string("api = dofile('") + SCRIPTAPI_DIR +
                             "/ScriptApi.lua') "
                             "conformance = dofile('" +
                             SCRIPTAPI_DIR + "/Conformance.lua')"));
    }
    void TearDown() override {
        lua->run("conformance.keep = nil keep = nil conformance.dead = nil");
        lua->collectGarbage();
        engine::AutoreleasePool::instance().drain();
        lua.reset();
        DirectorFixture::TearDown();
    }
    // Fails the test with every line the conformance script gathered.
    void report() {
        lua_State* L = lua->state();
        lua_getglobal(L, "conformance");
        lua_getfield(L, -1, "failures");
        for (int i = 1;; ++i) {
            lua_rawgeti(L, -1, i);
            if (lua_isnil(L, -1)) {
                lua_pop(L, 1);
                break;
            }
            ADD_FAILURE() << lua_tostring(L, -1);
            lua_pop(L, 1);
        }
        lua_pop(L, 2);
    }
    int classCount() { return static_cast<int>(lua->number("#api.classes")); }

    std::unique_ptr<LuaRunner> lua;
};

TEST_F(ScriptApiTest, EveryListedNameIsBoundAsListed) {
    ASSERT_TRUE(lua->run(std::string("conformance.checkNames(api, { '") + SCRIPTAPI_CLIENT_BINDING + "' })"));
    report();
}

TEST_F(ScriptApiTest, HostileCallsRaiseTheBindingsErrors) {
    for (int i = 1; i <= classCount(); ++i) {
        const std::string index = std::to_string(i);
        ASSERT_TRUE(lua->run("conformance.prepareDead(api, " + index + ")"));
        lua->collectGarbage();
        engine::AutoreleasePool::instance().drain();
        ASSERT_TRUE(lua->run("conformance.hostile(api, " + index + ")"));
        engine::AutoreleasePool::instance().drain();
    }
    report();
}

TEST_F(ScriptApiTest, NilTextsGiveTheirStatedResults) {
    ASSERT_TRUE(lua->run("conformance.nilTexts(api)"));
    report();
}

// A nil form value reaches the server as an empty one: a real request to a loopback server.
TEST_F(ScriptApiTest, ANilFormValueIsSentEmpty) {
    LoopbackServer server;
    ASSERT_TRUE(lua->run("URL = 'http://127.0.0.1:" + std::to_string(server.port()) + "/form'"));
    ASSERT_TRUE(lua->run(R"(
        events = {}
        keep.request = HTTPRequest:createWithUrlLua(function(event)
            events[#events + 1] = event.name
            status = event.request:getResponseStatusCode()
        end, URL, kHTTPRequestMethodPOST)
        keep.request:addPOSTValue('k', nil)
        keep.request:addPOSTValue('a', '1')
        keep.request:start()
    )"));
    const std::string body = "\r\n\r\na=1&k=&";
    auto seen = [&] {
        const LoopbackServer::Bytes bytes = server.received();
        const std::string text(bytes.begin(), bytes.end());
        return text.size() >= body.size() && text.compare(text.size() - body.size(), body.size(), body) == 0;
    };
    ASSERT_TRUE(pollUntil(seen, 10000));
    const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
    ASSERT_TRUE(server.send(LoopbackServer::Bytes(answer.begin(), answer.end())));
    server.closeClient();
    ASSERT_TRUE(pollUntil(
        [&] {
            step();
            return lua->number("#events") > 0;
        },
        10000));
    EXPECT_EQ(lua->text("events[1]"), "completed");
    EXPECT_EQ(lua->number("status"), 200);
}

}  // namespace
