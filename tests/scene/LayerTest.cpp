// Layers: touch and keypad registration follows the stage, and script handlers get the input.
#include <gtest/gtest.h>

#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "support/DirectorFixture.h"
#include "support/RecordingScriptEngine.h"

using namespace engine;

namespace {

// Drives layers on and off the running scene and reads the effect back from the director's touch
// and keypad dispatchers. A test sets the layer up, adds it to the scene, then looks up its
// handler or dispatches input. The script tests create a RecordingScriptEngine before they
// register a handler, so the calls it receives and the handler removals can be checked in order.
class LayerTest : public DirectorFixture {
protected:
    TouchDispatcher* touches() { return director().getTouchDispatcher(); }
};

TEST_F(LayerTest, TouchRegistrationFollowsTheStage) {
    Scene* scene = runFreshScene();
    Layer* layer = Layer::create();
    EXPECT_EQ(layer->getContentSize(), Size(1280, 720));
    layer->setTouchEnabled(true);
    EXPECT_EQ(touches()->findHandler(layer), nullptr);  // not on stage yet

    scene->addChild(layer);
    TouchHandler* handler = touches()->findHandler(layer);
    ASSERT_NE(handler, nullptr);
    EXPECT_FALSE(handler->isTargeted());  // AllAtOnce by default

    // Both settings change while the layer is registered, so they must take effect without leaving
    // the stage. The handler is looked up again because a targeted handler is a different type
    // from the standard one found earlier.
    layer->setTouchMode(TouchMode::OneByOne);
    layer->setTouchPriority(-7);
    handler = touches()->findHandler(layer);
    ASSERT_NE(handler, nullptr);
    // Fatal on failure, because the static_cast below is valid only for a targeted handler.
    ASSERT_TRUE(handler->isTargeted());
    EXPECT_TRUE(static_cast<TargetedTouchHandler*>(handler)->isSwallowsTouches());
    EXPECT_EQ(handler->getPriority(), -7);

    // Passing false leaves cleanup out, so leaving the stage alone has to unregister the layer.
    layer->removeFromParentAndCleanup(false);
    EXPECT_EQ(touches()->findHandler(layer), nullptr);
    EXPECT_EQ(touches()->targetedCount() + touches()->standardCount(), 0u);
}

TEST_F(LayerTest, ScriptTouchHandlerChoosesTheRegistrationAndGetsTheTouches) {
    RecordingScriptEngine script;
    Scene* scene = runFreshScene();
    Layer* layer = Layer::create();
    layer->setTouchEnabled(true);
    scene->addChild(layer);
    // The layer is already registered all-at-once. The false argument asks for single touches, so
    // the registration must turn targeted, with -5 as its priority.
    layer->registerScriptTouchHandler(7, false, -5, true);
    TouchHandler* handler = touches()->findHandler(layer);
    ASSERT_NE(handler, nullptr);
    EXPECT_TRUE(handler->isTargeted());
    EXPECT_EQ(handler->getPriority(), -5);

    const int id = 3;
    float x = 10, y = 20;
    GLView::shared()->handleTouchesBegin(1, &id, &x, &y);
    x = 15;
    GLView::shared()->handleTouchesMove(1, &id, &x, &y);
    GLView::shared()->handleTouchesEnd(1, &id, &x, &y);
    std::vector<int> events;
    // Touch records carry the event type in their handler field, not the registered id 7, so the
    // list shows the order of events.
    for (const auto& c : script.calls) {
        if (c.what == "touch") events.push_back(c.handler);
    }
    EXPECT_EQ(events, (std::vector<int>{kTouchBegan, kTouchMoved, kTouchEnded}));

    // Replacing the handler removes the old one from the script engine.
    layer->registerScriptTouchHandler(8, true);
    EXPECT_EQ(script.count("remove"), 1);
    EXPECT_FALSE(touches()->findHandler(layer)->isTargeted());
    layer->removeFromParent();
    // The pool still holds the reference from create(), so the layer is destroyed only when this
    // frame drains it.
    step();
    EXPECT_EQ(script.count("remove"), 2);  // the layer died with handler 8
}

TEST_F(LayerTest, KeypadGoesToTheScriptHandlerWhileOnStage) {
    RecordingScriptEngine script;
    Scene* scene = runFreshScene();
    Layer* layer = Layer::create();
    layer->setKeypadEnabled(true);
    layer->registerScriptKeypadHandler(11);
    KeypadDispatcher* keypad = director().getKeypadDispatcher();
    EXPECT_FALSE(keypad->dispatchKeypad(KeypadKey::Back));  // not on stage

    scene->addChild(layer);
    EXPECT_TRUE(keypad->dispatchKeypad(KeypadKey::Back));
    EXPECT_TRUE(keypad->dispatchKeypad(KeypadKey::Menu));
    ASSERT_EQ(script.count("keypad"), 2);
    EXPECT_EQ(script.calls[0].handler, kTypeBackClicked);
    EXPECT_EQ(script.calls[1].handler, kTypeMenuClicked);

    // Handler 11 stays registered with the layer; turning the keypad off is enough to stop the
    // dispatch.
    layer->setKeypadEnabled(false);
    EXPECT_FALSE(keypad->dispatchKeypad(KeypadKey::Back));
}

}  // namespace
