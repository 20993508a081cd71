// Lifetime of objects scripts hold: scripts never own engine objects, a destroyed object's script
// value turns into a null object (script errors, never a crash), script-made objects follow new /
// new_local / delete, delete() of a reference-counted object gives back one reference, and a
// script's release() or autorelease() only a reference the script took.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "script/ScriptProbe.h"
#include "script/ScriptTestPackage.h"
#include "support/DirectorFixture.h"
#include "support/LogCapture.h"
#include "support/LuaRunner.h"

// Fills a bare Lua state with the engine's bindings, which one test below needs for a second state
// that closes before its object dies. The other tests use the fixture's runner: they create
// objects from script or C++, drop references by release(), delete() or a pool drain, and then see
// how the leftover script values behave. The live counts of Ref and the probe classes show when
// destruction really happened. The pool matters throughout, because a created object keeps the
// pool's reference until it is drained.
int tolua_engine_open(lua_State* L);

namespace {

// Destroys the objects whose last reference was the pool's; retained ones survive with one
// reference fewer.
void drainPool() {
    engine::AutoreleasePool::instance().drain();
}

class LifetimeTest : public ::testing::Test {
protected:
    // Registered before the first fixture exists, so that its LuaRunner can open the probe
    // classes.
    static void SetUpTestSuite() { engine::LuaEngine::addPackageOpener(&tolua_scripttest_open); }
    void TearDown() override { drainPool(); }

    LuaRunner lua;
};

TEST_F(LifetimeTest, DestroyedObjectRaisesInvalidSelf) {
    // Other engine objects may be alive in the process, so the count is compared with this
    // starting value and not with zero.
    int64_t liveBefore = engine::Ref::liveCount();
    ASSERT_TRUE(lua.run("kept = Node:create(); kept:setTag(4); layer = Layer:create()"));
    drainPool();  // nothing retains them: destroyed
    EXPECT_EQ(engine::Ref::liveCount(), liveBefore);
    EXPECT_NE(lua.errorOf("kept:getTag()").find("invalid 'self' in function 'getTag'"), std::string::npos);
    EXPECT_NE(lua.errorOf("kept:setPosition(1, 2)").find("invalid 'self' in function 'setPosition'"),
              std::string::npos);
    // setTouchEnabled() belongs to the layer class, so the check also covers functions outside
    // Node.
    EXPECT_NE(lua.errorOf("layer:setTouchEnabled(true)").find("invalid 'self' in function 'setTouchEnabled'"),
              std::string::npos);
    // Still a value of its class; scripts can test it and keep fields on it.
    EXPECT_EQ(lua.text("tolua.type(kept)"), "Node");
    EXPECT_TRUE(lua.run("kept.note = 'x'; assert(kept.note == 'x')"));
    lua.collectGarbage();
}

TEST_F(LifetimeTest, DestroyedObjectPassedAsArgumentActsAsNil) {
    LogCapture log;
    // The parent is the one object retained here, so the drain destroys the child and the action
    // but leaves the parent usable.
    ASSERT_TRUE(
        lua.run("parent = Node:create(); parent:retain(); child = Node:create(); action = "
                "DelayTime:create(1)"));
    drainPool();
    // The call succeeds without an error and adds nothing, as the child count of 0 shows.
    EXPECT_TRUE(lua.run("parent:addChild(child)"));
    EXPECT_EQ(lua.number("parent:getChildrenCount()"), 0);
    EXPECT_TRUE(lua.run("parent:runAction(action)"));
    EXPECT_EQ(lua.number("parent:numberOfRunningActions()"), 0);
    // A list is stricter than a single argument: a dead element raises an error that names its
    // position, counted from 1.
    EXPECT_NE(lua.errorOf("Sequence:create({action})").find("element 1 is not a live finite-time action"),
              std::string::npos);
    // The earlier drain took the pool's reference, so this release drops the last one and the
    // parent is destroyed at once.
    ASSERT_TRUE(lua.run("parent:release()"));
    EXPECT_NE(lua.errorOf("parent:getTag()").find("invalid 'self'"), std::string::npos);
}

TEST_F(LifetimeTest, RetainKeepsAnObjectAndReleaseEndsIt) {
    ASSERT_TRUE(lua.run("n = Node:create(); n:retain()"));
    drainPool();
    // create() leaves one reference with the pool, retain() makes two, and the drain brings it
    // back to one.
    EXPECT_EQ(lua.number("n:referenceCount()"), 1);
    ASSERT_TRUE(lua.run("n:release()"));
    EXPECT_NE(lua.errorOf("n:referenceCount()").find("invalid 'self' in function 'referenceCount'"),
              std::string::npos);
}

TEST_F(LifetimeTest, SameObjectGivesTheSameValueUntilItDies) {
    auto* node = engine::Node::create();
    node->retain();
    engine::LuaStack* stack = lua.engine()->getStack();
    lua_State* L = lua.state();
    stack->pushObject(node, "Node");
    lua_setglobal(L, "first");
    stack->pushObject(node, "Node");
    lua_setglobal(L, "second");
    // rawequal() bypasses any __eq metamethod, so this holds only if both pushes gave the very
    // same Lua value.
    EXPECT_TRUE(lua.truth("rawequal(first, second)"));
    EXPECT_TRUE(node->isScriptTracked());
    // Two references exist, the pool's and this test's, so the node dies in the drain that
    // follows, not here.
    node->release();
    drainPool();
    EXPECT_NE(lua.errorOf("second:getTag()").find("invalid 'self'"), std::string::npos);
}

TEST_F(LifetimeTest, ObjectDestroyedAfterTheEngineClosedIsHarmless) {
    auto* node = engine::Node::create();
    node->retain();
    {
        // The inner scope closes this second state while the node is still referenced from
        // outside.
        engine::LuaStack other;
        tolua_engine_open(other.getLuaState());
        other.pushObject(node);
        lua_setglobal(other.getLuaState(), "held");
    }
    // One reference remains with the pool, so the node is destroyed by the drain in TearDown(),
    // well after the second state has closed.
    node->release();  // its old script value went with the state
    SUCCEED();
}

TEST_F(LifetimeTest, ScriptMadeValuesFollowNewLocalAndDelete) {
    int before = ProbeValue::liveCount();
    // The local goes out of reach when the chunk ends, which lets the next collection take the
    // value.
    ASSERT_TRUE(lua.run("local v = ProbeValue(5); assert(v.value == 5)"));
    lua.collectGarbage();
    EXPECT_EQ(ProbeValue::liveCount(), before);  // collected
    ASSERT_TRUE(lua.run("kept = ProbeValue:new(6)"));
    lua.collectGarbage();
    EXPECT_EQ(ProbeValue::liveCount(), before + 1);  // new(): not the collector's
    ASSERT_TRUE(lua.run("kept:delete(); kept = nil"));
    EXPECT_EQ(ProbeValue::liveCount(), before);
}

TEST_F(LifetimeTest, DeleteOfAReferenceCountedObjectGivesBackOneReference) {
    int before = ProbeOwned::liveCount();
    // The count goes from 1 at new() to 2 with the node's retain, then back to 1 at delete(). The
    // object is still alive, so its script value keeps working afterwards.
    ASSERT_TRUE(lua.run(R"(
        holder = Node:create(); holder:retain()
        owned = ProbeOwned:new()
        holder:setUserObject(owned)     -- the node retains it too
        owned:delete()                  -- the script's reference goes; the node's stays
    )"));
    EXPECT_EQ(ProbeOwned::liveCount(), before + 1);
    EXPECT_EQ(lua.number("owned:referenceCount()"), 1);
    // The node held the last reference, so clearing it destroys the object immediately, without a
    // drain.
    ASSERT_TRUE(lua.run("holder:setUserObject(nil)"));
    EXPECT_EQ(ProbeOwned::liveCount(), before);
    EXPECT_NE(lua.errorOf("owned:referenceCount()").find("invalid 'self'"), std::string::npos);
    ASSERT_TRUE(lua.run("holder:release()"));

    // An autoreleased object's only reference is the pool's: delete() refuses it.
    LogCapture log;
    // Giving back that reference here would leave the pool to release an object already destroyed.
    // The refusal is logged and the object stays alive until the drain.
    ASSERT_TRUE(lua.run("pooled = ProbeOwned:create(); pooled:delete()"));
    EXPECT_TRUE(log.contains("owned by the autorelease pool"));
    EXPECT_EQ(ProbeOwned::liveCount(), before + 1);
    drainPool();
    EXPECT_EQ(ProbeOwned::liveCount(), before);

    // new_local: the collector gives the reference back.
    ASSERT_TRUE(lua.run("local o = ProbeOwned:new_local()"));
    lua.collectGarbage();
    EXPECT_EQ(ProbeOwned::liveCount(), before);
}

// A script gives back only the references it took (retain() or new()): release() or autorelease()
// of a reference the scene graph, a handler's owner or the pool holds is a script error, and the
// object lives on. Frames are stepped after each, so a freed object would be touched.
class ScriptReferenceTest : public DirectorFixture {
protected:
    static void SetUpTestSuite() { engine::LuaEngine::addPackageOpener(&tolua_scripttest_open); }
    void SetUp() override {
        DirectorFixture::SetUp();
        lua = std::make_unique<LuaRunner>();
        lua->engine()->pushObject(runFreshScene());
        lua_setglobal(lua->state(), "scene");
    }
    void TearDown() override {
        lua.reset();
        DirectorFixture::TearDown();
    }
    std::unique_ptr<LuaRunner> lua;
};

TEST_F(ScriptReferenceTest, ReleaseAndAutoreleaseGiveBackOnlyWhatTheScriptTook) {
    const struct {
        const char* setup;
        const char* call;  // what the script may not do
        bool alive;        // after the frames: the scene graph or another owner still holds it
    } refused[] = {
        {"n = Node:create()", "n:release()", false},  // the pool's reference
        {"n = Node:create()", "n:autorelease()", false},
        {"n = Node:create(); scene:addChild(n)", "n:autorelease()", true},  // the scene graph's
        {"n = Node:create(); scene:addChild(n)", "n:release()", true},
        {"n = Node:create(); n:retain(); scene:addChild(n); n:release()", "n:release()", true},  // one taken
        {"n = Node:create(); n:retain(); n:autorelease()", "n:autorelease()", false},
        {"n = ProbeOwned:new(); scene:setUserObject(n); n:release()", "n:release()", true},  // new()'s
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(std::string(c.setup) + " / " + c.call);
        ASSERT_TRUE(lua->run(c.setup));
        EXPECT_NE(lua->errorOf(c.call).find("holds no reference to this object"), std::string::npos);
        step(2);
        EXPECT_EQ(lua->errorOf("n:referenceCount()") == "", c.alive);
        ASSERT_TRUE(lua->run("scene:removeAllChildren(); scene:setUserObject(nil)"));
        step();
        EXPECT_NE(lua->errorOf("n:referenceCount()"), "");
    }
}

TEST_F(ScriptReferenceTest, ReferencesTheScriptTookAreGivenBackOnceEach) {
    ASSERT_TRUE(lua->run("n = Node:create(); n:retain(); n:retain(); scene:addChild(n)"));
    step();
    EXPECT_EQ(lua->number("n:referenceCount()"), 3);
    ASSERT_TRUE(lua->run("n:release(); n:autorelease()"));
    step();
    EXPECT_EQ(lua->number("n:referenceCount()"), 1);  // the scene's
    EXPECT_NE(lua->errorOf("n:release()"), "");
    ASSERT_TRUE(lua->run("n:removeFromParent()"));
    EXPECT_NE(lua->errorOf("n:getTag()").find("invalid 'self'"), std::string::npos);
    // An object made with new() is the script's until it gives it back.
    ASSERT_TRUE(lua->run("o = ProbeOwned:new(); o:autorelease()"));
    step();
    EXPECT_NE(lua->errorOf("o:referenceCount()").find("invalid 'self'"), std::string::npos);
    // new_local: given back by the script, then not again by the collector.
    const int before = ProbeOwned::liveCount();
    ASSERT_TRUE(lua->run("local o = ProbeOwned:new_local(); o:retain(); o:release(); o:autorelease()"));
    lua->collectGarbage();
    step();
    EXPECT_EQ(ProbeOwned::liveCount(), before);
}

}  // namespace
