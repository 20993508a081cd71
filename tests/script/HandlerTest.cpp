// The handler registry: script functions kept under positive ids, released on removal, called
// with arguments of every kind, and their results read as integers (errors give 0 and a logged
// traceback). Objects that own handlers give them back when they go.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Node.h"
#include "support/LogCapture.h"
#include "support/LuaRunner.h"

namespace {

// Exercises the Lua stack's handler registry directly, with no director or scene set up by the
// fixture. Functions are registered from Lua expressions, then run by id through the engine, with
// arguments pushed beforehand and a count saying how many belong to the call. Several tests end by
// checking for an empty Lua stack, since a call has to consume its arguments and results even when
// it fails. The last test watches the handler count to see that nodes, actions, the scheduler, the
// notification center and layers release what they registered.
class HandlerTest : public ::testing::Test {
protected:
    // Nodes and actions made here wait in the autorelease pool. TearDown() runs before the
    // fixture's members are destroyed, so objects that die now can still give handlers back to a
    // live Lua state.
    void TearDown() override { engine::AutoreleasePool::instance().drain(); }

    // Registers the function the expression gives; 0 when it is not one.
    int registerFunction(const std::string& expression) {
        // A global carries the value from the chunk to the C side, where lua_getglobal() puts it
        // on the stack for registration.
        lua.run("__registering = " + expression);
        lua_getglobal(lua.state(), "__registering");
        int handler = stack()->registerHandler(-1);
        lua_pop(lua.state(), 1);
        // Clearing the global leaves the registry's reference as the one this helper created.
        // Otherwise the global would keep the function alive after its handler was removed.
        lua.run("__registering = nil");
        return handler;
    }
    engine::LuaStack* stack() { return lua.engine()->getStack(); }

    LuaRunner lua;
};

TEST_F(HandlerTest, FunctionsGetPositiveIdsThatAreNeverReused) {
    int first = registerFunction("function() end");
    int second = registerFunction("function() end");
    EXPECT_GT(first, 0);
    EXPECT_GT(second, first);
    EXPECT_EQ(stack()->handlerCount(), 2);
    // The number is refused with 0 and takes no place in the registry.
    EXPECT_EQ(registerFunction("42"), 0);  // not a function
    stack()->removeHandler(first);
    stack()->removeHandler(first);  // twice: ignored
    stack()->removeHandler(0);
    EXPECT_FALSE(stack()->hasHandler(first));
    EXPECT_TRUE(stack()->hasHandler(second));
    // Two functions less one removal leaves one: the repeated removal and the removal of id 0 did
    // not lower the count.
    EXPECT_EQ(stack()->handlerCount(), 1);
    // An id was freed above, yet the next one is still higher than the last one given, so a stale
    // id cannot come to mean another function.
    EXPECT_GT(registerFunction("function() end"), second);
    EXPECT_EQ(lua_gettop(lua.state()), 0);
}

TEST_F(HandlerTest, RemovalLetsTheCollectorTakeTheFunction) {
    // A table with weak values does not keep its function alive, so weak[1] shows whether
    // something else still refers to it.
    ASSERT_TRUE(lua.run("weak = setmetatable({}, {__mode = 'v'}); weak[1] = function() return 1 end"));
    int handler = registerFunction("weak[1]");
    lua.collectGarbage();
    EXPECT_TRUE(lua.truth("weak[1] ~= nil"));  // the registry holds it
    // Running it after a full collection shows that the function is still callable, not just
    // present in the table.
    EXPECT_EQ(lua.engine()->executeFunctionByHandler(handler, 0), 1);
    lua.engine()->removeScriptHandler(handler);
    lua.collectGarbage();
    EXPECT_TRUE(lua.truth("weak[1] == nil"));
}

TEST_F(HandlerTest, ResultsAreReadAsIntegers) {
    struct Case {
        const char* body;
        int expected;
    };
    // Fractions are cut toward zero, so -2.9 gives -2. Numbers beyond the int range stop at its
    // limits, and NaN gives 0. Booleans count as 1 and 0, but the string '5' is not converted,
    // although Lua arithmetic would accept it. Of several results the first is taken.
    const Case cases[] = {
        {"return 7", 7},
        {"return 2.9", 2},
        {"return -2.9", -2},
        {"return true", 1},
        {"return false", 0},
        {"return nil", 0},
        {"", 0},
        {"return '5'", 0},
        {"return {}", 0},
        {"return 0/0", 0},
        {"return 1e300", INT_MAX},
        {"return -1e300", INT_MIN},
        {"return 3, 4", 3},
    };
    for (const Case& c : cases) {
        int handler = registerFunction(std::string("function() ") + c.body + " end");
        EXPECT_EQ(lua.engine()->executeFunctionByHandler(handler, 0), c.expected) << c.body;
        // Checked per case, since a surplus result, such as the 4 in "return 3, 4", must not stay
        // behind on the stack.
        EXPECT_EQ(lua_gettop(lua.state()), 0) << c.body;
    }
}

TEST_F(HandlerTest, ErrorsGiveZeroAndALoggedTraceback) {
    LogCapture log;
    // The error comes from a nested call, so the traceback has an inner frame to show.
    int handler =
        registerFunction("function() local function deep() error('boom on purpose') end deep() end");
    EXPECT_EQ(lua.engine()->executeFunctionByHandler(handler, 0), 0);
    EXPECT_TRUE(log.contains("boom on purpose"));
    EXPECT_TRUE(log.contains("stack traceback"));
    EXPECT_TRUE(log.contains("deep"));
    EXPECT_EQ(lua_gettop(lua.state()), 0);
    // A non-string error value is described.
    handler = registerFunction("function() error({}) end");
    EXPECT_EQ(lua.engine()->executeFunctionByHandler(handler, 0), 0);
    EXPECT_TRUE(log.contains("error object is a table value"));
}

TEST_F(HandlerTest, ArgumentsOfEveryKindReachTheFunction) {
    // The checks run inside the script. A failed assert makes the call give 0, so the single
    // comparison with 1 below covers every argument.
    int handler = registerFunction(R"(function(n, s, b, object, array, map)
        assert(n == 1.5 and s == 'text' and b == true)
        assert(tolua.type(object) == 'Node' and object:getTag() == 12)
        assert(array[1] == 10 and array[2] == 20 and #array == 2)
        assert(map.key == 'value')
        return 1
    end)");
    auto* node = engine::Node::create();
    node->setTag(12);
    // The push order is the parameter order. The array and the map arrive as one table each, so
    // six pushes make the count of 6 passed to the call.
    stack()->pushNumber(1.5);
    stack()->pushString("text");
    stack()->pushBoolean(true);
    lua.engine()->pushObject(node);
    stack()->pushNumberArray({10, 20});
    stack()->pushStringMap({{"key", "value"}});
    EXPECT_EQ(lua.engine()->executeFunctionByHandler(handler, 6), 1);
    EXPECT_EQ(lua_gettop(lua.state()), 0);
}

TEST_F(HandlerTest, UnknownHandlerDropsItsArgumentsAndGivesZero) {
    LogCapture log;
    // The arguments are already on the stack when the lookup fails. They must still be removed, or
    // they would be left under the next call.
    stack()->pushInt(1);
    stack()->pushInt(2);
    EXPECT_EQ(lua.engine()->executeFunctionByHandler(987654, 2), 0);
    EXPECT_EQ(lua_gettop(lua.state()), 0);
    EXPECT_TRUE(log.contains("handler 987654 is not registered"));
}

TEST_F(HandlerTest, OwnersGiveTheirHandlersBack) {
    ASSERT_TRUE(lua.run("n = Node:create(); n:retain(); n:registerScriptHandler(function() end)"));
    EXPECT_EQ(stack()->handlerCount(), 1);
    // The count stays at 1 because one handler was added and the old one removed. A node that kept
    // both would show 2.
    ASSERT_TRUE(lua.run("n:registerScriptHandler(function() end)"));  // replaces (and releases)
    EXPECT_EQ(stack()->handlerCount(), 1);
    // This drops the script's reference. The pool still holds the one from create(), so the node
    // lives until the drain below.
    ASSERT_TRUE(lua.run("n:release()"));
    engine::AutoreleasePool::instance().drain();  // the node dies with its handler
    EXPECT_EQ(stack()->handlerCount(), 0);

    // The action is never run, so the pool's reference is its last and draining is enough to
    // destroy it.
    ASSERT_TRUE(lua.run("action = CallFunc:create(function() end)"));
    EXPECT_EQ(stack()->handlerCount(), 1);
    engine::AutoreleasePool::instance().drain();  // the unused action dies
    EXPECT_EQ(stack()->handlerCount(), 0);

    ASSERT_TRUE(
        lua.run("scheduler = Director:instance():getScheduler()\n"
                "entry = scheduler:scheduleScriptFunc(function() end, 1, true)"));
    EXPECT_EQ(stack()->handlerCount(), 1);
    // No frame passes in this test, so the count falls because of the unscheduling itself, not
    // because the function ran.
    ASSERT_TRUE(lua.run("scheduler:unscheduleScriptEntry(entry)"));
    EXPECT_EQ(stack()->handlerCount(), 0);

    ASSERT_TRUE(
        lua.run("target = Node:create(); target:retain()\n"
                "NotificationCenter:instance():registerScriptObserver(target, function() end, 'n')"));
    EXPECT_EQ(stack()->handlerCount(), 1);
    ASSERT_TRUE(
        lua.run("NotificationCenter:instance():unregisterScriptObserver(target, 'n'); target:release()"));
    EXPECT_EQ(stack()->handlerCount(), 0);

    ASSERT_TRUE(
        lua.run("layer = Layer:create(); layer:retain()\n"
                "layer:registerScriptTouchHandler(function() end)\n"
                "layer:registerScriptKeypadHandler(function() end)"));
    // Touch and keypad handlers are held separately, so the layer accounts for two and can give
    // back one without the other.
    EXPECT_EQ(stack()->handlerCount(), 2);
    ASSERT_TRUE(lua.run("layer:unregisterScriptTouchHandler()"));
    EXPECT_EQ(stack()->handlerCount(), 1);
    ASSERT_TRUE(lua.run("layer:release()"));
    engine::AutoreleasePool::instance().drain();  // the keypad handler goes with the layer
    EXPECT_EQ(stack()->handlerCount(), 0);
}

}  // namespace
