// The script API the game's scripts are written against (ScriptApi.lua, a list kept by hand)
// walked against the real binding: every class, base, function in registration order, variable,
// constant and global, then hostile calls to every function (bad self, dead self, nil, wrong types,
// huge numbers, NaN, a 1 MB string), which must raise the binding's own errors and never crash.
#include <gtest/gtest.h>

#include <string>

#include "GameClient/binding/ClientBinding.h"
#include "engine/base/AutoreleasePool.h"
#include "support/DirectorFixture.h"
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

}  // namespace
