// The script-support operations as the engine drives them in fixed-step frames: node events,
// scheduled script functions, notification observers, call-function actions, layer touch and
// keypad handlers; and script assertions raised inside bound calls.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/Assert.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/platform/GLView.h"
#include "engine/platform/NotificationCenter.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "script/ScriptProbe.h"
#include "script/ScriptTestPackage.h"
#include "support/DirectorFixture.h"
#include "support/LogCapture.h"
#include "support/LuaRunner.h"

namespace {

// Runs Lua handlers from real engine activity and compares what they recorded with what was
// expected. A test usually registers script functions through the bound API, then steps fixed
// frames, posts a notification or feeds touches and keys straight into the native dispatchers. The
// handlers write into Lua globals, which the C++ side reads back by evaluating expressions.
// Scripts that name `scene` need runSceneForScripts() first, because it sets that global. The last
// test uses ProbeNode to raise script assertions from bound calls, from a handler nested in one,
// and from plain C++.
class EngineEventTest : public DirectorFixture {
protected:
    // gtest runs this before it constructs the suite's first fixture, so the opener is registered
    // by the time the `lua` member is built. The scripts here use ProbeNode without any other
    // opening step.
    static void SetUpTestSuite() { engine::LuaEngine::addPackageOpener(&tolua_scripttest_open); }

    // Makes a fresh running scene and exposes it to scripts as `scene`.
    void runSceneForScripts() {
        engine::Scene* scene = runFreshScene();
        lua.engine()->pushObject(scene);
        lua_setglobal(lua.state(), "scene");
    }

    // As a member of the derived class it is destroyed before the DirectorFixture base.
    LuaRunner lua;
};

TEST_F(EngineEventTest, NodeHandlerSeesEnterExitAndCleanup) {
    runSceneForScripts();
    ASSERT_TRUE(lua.run(R"(
        events = {}
        node = Node:create()
        node:registerScriptHandler(function(event, target)
            events[#events + 1] = event
            assert(target == node)
        end)
        scene:addChild(node)
    )"));
    // No frame is stepped in between: adding a child to a scene that is already running delivers
    // both enter events inside addChild().
    EXPECT_EQ(lua.text("table.concat(events, ',')"), "enter,enterTransitionFinish");
    // Passing true asks for cleanup as well, so "cleanup" follows the two exit events and the
    // handler must still be registered at that point.
    ASSERT_TRUE(lua.run("node:removeFromParentAndCleanup(true)"));
    EXPECT_EQ(lua.text("table.concat(events, ',')"),
              "enter,enterTransitionFinish,exitTransitionStart,exit,cleanup");
    // Scenes started by the director tell their handlers too.
    ASSERT_TRUE(lua.run(R"(
        sceneEvents = {}
        next = Scene:create()
        next:registerScriptHandler(function(event) sceneEvents[#sceneEvents + 1] = event end)
        Director:instance():replaceScene(next)
    )"));
    // The new scene is checked after a frame has passed, once the director has switched to it.
    step();
    EXPECT_EQ(lua.text("table.concat(sceneEvents, ',')"), "enter,enterTransitionFinish");
    EXPECT_TRUE(lua.truth("Director:instance():getRunningScene() == next"));
    EXPECT_EQ(lua.number("Director:instance():getWinSize().width"), kDesignWidth);
    // The conversion flips y: a point 20 below the top edge lies kDesignHeight - 20 above the
    // bottom.
    EXPECT_EQ(lua.number("Director:instance():convertToGL(Point(0, 20)).y"), kDesignHeight - 20);
}

TEST_F(EngineEventTest, ScheduledScriptFunctionFiresOnFixedSteps) {
    ASSERT_TRUE(lua.run(R"(
        calls, elapsed = 0, 0
        entry = Director:instance():getScheduler():scheduleScriptFunc(function(dt)
            calls = calls + 1
            elapsed = elapsed + dt
        end, 0.25, false)
    )"));
    // With an interval of 0.25 s, or 16 frames, the function runs twice. The dt values sum to 0.5,
    // so dt is the time since the last call and not one frame's 1/64 s. These fractions are exact
    // in binary, which allows the strict comparison below.
    step(32);  // 0.5 s of 1/64 s frames
    EXPECT_EQ(lua.number("calls"), 2);
    EXPECT_DOUBLE_EQ(lua.number("elapsed"), 0.5);
    ASSERT_TRUE(lua.run("Director:instance():getScheduler():unscheduleScriptEntry(entry)"));
    // Another half second would have added two calls if the entry were still scheduled.
    step(32);
    EXPECT_EQ(lua.number("calls"), 2);
    // Every frame with interval 0; a failing function is logged and keeps its place.
    LogCapture log;
    ASSERT_TRUE(lua.run(R"(
        frames = 0
        Director:instance():getScheduler():scheduleScriptFunc(function()
            frames = frames + 1
            if frames == 2 then error('frame two fails') end
        end, 0, false)
    )"));
    // The counter goes up before the error is raised, so four frames give four even though the
    // second call fails, and the message is logged once.
    step(4);
    EXPECT_EQ(lua.number("frames"), 4);
    EXPECT_EQ(log.count("frame two fails"), 1);
}

TEST_F(EngineEventTest, NotificationObserverGetsTheObjectAndName) {
    // A post without an object is recorded as the text 'nil', so the entry still has a type to
    // compare. The script retains the target and releases it at the end of the test, keeping it
    // alive while it is registered.
    ASSERT_TRUE(lua.run(R"(
        seen = {}
        target = Node:create(); target:retain()
        NotificationCenter:instance():registerScriptObserver(target, function(object, name)
            seen[#seen + 1] = { type = object and tolua.type(object) or 'nil', name = name,
                                tag = object and object:getTag() }
        end, 'ping')
    )"));
    engine::Layer* poster = engine::Layer::create();
    poster->setTag(77);
    engine::NotificationCenter::instance().postNotification("ping", poster);
    engine::NotificationCenter::instance().postNotification("other", poster);
    // Of the three posts the observer gets two: the first, with the layer, and this one, without
    // an object. The post named "other" does not reach it.
    ASSERT_TRUE(lua.run("NotificationCenter:instance():postNotification('ping')"));
    EXPECT_EQ(lua.number("#seen"), 2);
    EXPECT_EQ(lua.text("seen[1].type"), "Layer");  // the object's own class
    EXPECT_EQ(lua.number("seen[1].tag"), 77);
    EXPECT_EQ(lua.text("seen[1].name"), "ping");
    EXPECT_EQ(lua.text("seen[2].type"), "nil");
    // A second observer of the same target and name is refused, and its handler not kept.
    int handlers = lua.engine()->getStack()->handlerCount();
    ASSERT_TRUE(
        lua.run("NotificationCenter:instance():registerScriptObserver(target, function() end, 'ping')"));
    EXPECT_EQ(lua.engine()->getStack()->handlerCount(), handlers);
    ASSERT_TRUE(lua.run("NotificationCenter:instance():unregisterScriptObserver(target, 'ping')"));
    engine::NotificationCenter::instance().postNotification("ping", poster);
    EXPECT_EQ(lua.number("#seen"), 2);
    ASSERT_TRUE(lua.run("target:release()"));
}

TEST_F(EngineEventTest, CallFunctionActionRunsWithItsNode) {
    runSceneForScripts();
    ASSERT_TRUE(lua.run(R"(
        hit = nil
        node = Node:create()
        scene:addChild(node)
        node:runAction(Sequence:create({
            DelayTime:create(0.5),
            CallFunc:create(function(target) hit = target end),
            MoveBy:create(0.25, Point(8, 0)),
        }))
    )"));
    // 16 frames make 0.25 s, half of the delay, so the call has not happened yet.
    step(16);
    EXPECT_TRUE(lua.truth("hit == nil"));
    // Now 36 frames, or 0.5625 s, have passed: four frames beyond the 0.5 s delay. The handler's
    // argument compares equal to the value the script already holds.
    step(20);
    EXPECT_TRUE(lua.truth("hit == node"));
    // 56 frames make 0.875 s, past the 0.75 s the sequence lasts, so the move has covered its full
    // 8 units.
    step(20);
    EXPECT_FLOAT_EQ(static_cast<float>(lua.number("node:getPositionX()")), 8.0f);
}

TEST_F(EngineEventTest, LayerTouchHandlerGetsScenePointsAndClaims) {
    runSceneForScripts();
    // The true result for 'began' claims the touch. The handler returns false for 'moved', and
    // 'ended' still arrives, so later results do not give the claim up.
    ASSERT_TRUE(lua.run(R"(
        touches = {}
        layer = Layer:create()
        layer:registerScriptTouchHandler(function(event, x, y)
            touches[#touches + 1] = string.format('%s %d %d', event, x, y)
            return event == 'began'
        end)
        layer:setTouchEnabled(true)
        scene:addChild(layer)
    )"));
    step();
    int id = 1;
    // The handler gets scene points with y up: 620 pixels down in a 720-high view is y = 100.
    float x = 100, y = 620;  // view pixels, y down
    engine::GLView* view = engine::Director::instance().getOpenGLView();
    view->handleTouchesBegin(1, &id, &x, &y);
    x = 110;
    view->handleTouchesMove(1, &id, &x, &y);
    view->handleTouchesEnd(1, &id, &x, &y);
    EXPECT_EQ(lua.text("table.concat(touches, ';')"), "began 100 100;moved 110 100;ended 110 100");
}

TEST_F(EngineEventTest, LayerMultiTouchHandlerGetsATableOfTouches) {
    runSceneForScripts();
    // The extra `true` selects the form in which the handler takes the event and one table of
    // touches, in place of separate x and y arguments.
    ASSERT_TRUE(lua.run(R"(
        got = nil
        layer = Layer:create()
        layer:registerScriptTouchHandler(function(event, list)
            if event == 'began' then got = list end
        end, true)
        layer:setTouchEnabled(true)
        scene:addChild(layer)
    )"));
    step();
    int ids[] = {3, 4};
    float xs[] = {10, 20}, ys[] = {700, 690};
    engine::Director::instance().getOpenGLView()->handleTouchesBegin(2, ids, xs, ys);
    // The table is flat, with x, y and id for each touch. The first touch fills 1 to 3 with 10, 20
    // and 3, its y being 720 - 700. The second ends with its id, 4, at index 6.
    EXPECT_EQ(lua.number("#got"), 6);
    EXPECT_EQ(lua.number("got[1]"), 10);
    EXPECT_EQ(lua.number("got[2]"), 20);
    EXPECT_EQ(lua.number("got[3]"), 3);
    EXPECT_EQ(lua.number("got[6]"), 4);
}

TEST_F(EngineEventTest, LayerKeypadHandlerGetsBackAndMenu) {
    runSceneForScripts();
    ASSERT_TRUE(lua.run(R"(
        keys = {}
        layer = Layer:create()
        layer:registerScriptKeypadHandler(function(key) keys[#keys + 1] = key end)
        layer:setKeypadEnabled(true)
        scene:addChild(layer)
    )"));
    step();
    engine::KeypadDispatcher* keypad = engine::Director::instance().getKeypadDispatcher();
    // Keys are dispatched natively as enum values, and the script handler receives them as names.
    keypad->dispatchKeypad(engine::KeypadKey::Back);
    keypad->dispatchKeypad(engine::KeypadKey::Menu);
    EXPECT_EQ(lua.text("table.concat(keys, ',')"), "backClicked,menuClicked");
}

TEST_F(EngineEventTest, ScriptAssertionInABoundCallBecomesALuaError) {
    // The counter is static and outlives a single test, so it is cleared before its exact value is
    // compared.
    ProbeNode::s_ranPastAssertion = 0;
    ASSERT_TRUE(lua.run("probe = ProbeNode:create(); probe:retain()"));
    EXPECT_EQ(lua.number("probe:checked(5)"), 5);
    EXPECT_NE(lua.errorOf("probe:checked(-1)").find("ProbeNode::checked() - negative value"),
              std::string::npos);
    // Zero shows that checked() took its early return and did not run on past the failed
    // precondition.
    EXPECT_EQ(ProbeNode::s_ranPastAssertion, 0);
    // The error does not outlive its call: the next calls run normally.
    EXPECT_EQ(lua.number("probe:checked(6)"), 6);

    // A failure inside a handler run from a bound call ends that handler only.
    LogCapture log;
    ASSERT_TRUE(lua.run(R"(
        local handler = Director:instance():getScheduler()   -- any bound call before
        failing = function(v) return probe:checked(v) end
    )"));
    // registerHandler() reads the function at the given index and leaves it on the stack, hence
    // the pop. The id then goes into a global so that the script can pass it to runHandler().
    lua_getglobal(lua.state(), "failing");
    int handler = lua.engine()->getStack()->registerHandler(-1);
    lua_pop(lua.state(), 1);
    lua_pushinteger(lua.state(), handler);
    lua_setglobal(lua.state(), "failingHandler");
    EXPECT_EQ(lua.number("probe:runHandler(failingHandler, 9)"), 9);
    // The calls nest: script, runHandler(), the engine, the handler, checked(). The error stops at
    // the handler, which counts as 0, and the outer bound call returns that 0 normally.
    EXPECT_EQ(lua.number("probe:runHandler(failingHandler, -9)"), 0);
    EXPECT_TRUE(log.contains("ProbeNode::checked() - negative value"));
    EXPECT_EQ(ProbeNode::s_ranPastAssertion, 0);

    // Outside any bound call the assertion is an ordinary logged one and the operation goes on.
    log.clear();
    auto* native = ProbeNode::create();
    // Called straight from C++ there is no script call to fail, so scriptAssert() returns false,
    // checked() counts the pass and returns its argument unchanged.
    EXPECT_EQ(native->checked(-3), -3);
    EXPECT_EQ(ProbeNode::s_ranPastAssertion, 1);
    EXPECT_TRUE(log.contains("function:checked"));
    ASSERT_TRUE(lua.run("probe:release()"));
}

}  // namespace
