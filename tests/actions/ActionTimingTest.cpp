// Actions under a fixed frame step: what the node looks like after each frame, for the actions the
// client uses, and the manager's safety when actions stop themselves or their node.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/actions/ActionManager.h"
#include "engine/actions/ActionTween.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/CallFuncN.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/FlipX.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/actions/TintBy.h"
#include "engine/actions/TintTo.h"
#include "engine/scene/Flippable.h"
#include "engine/scene/Scene.h"
#include "support/DirectorFixture.h"
#include "support/RecordingScriptEngine.h"

using namespace engine;

namespace {

constexpr float kStep = 0.25f;

// A node that counts callbacks and takes tweens and flips.
class ProbeNode : public Node, public Flippable, public ActionTweenDelegate {
public:
    static ProbeNode* create() {
        ProbeNode* node = new ProbeNode();
        // The creator's reference goes to the autorelease pool; a test must add the node to a
        // scene to keep it alive across frames.
        node->autorelease();
        return node;
    }
    int calls = 0;
    std::vector<Node*> calledWith;
    std::vector<float> tweened;
    bool flipX = false, flipY = false;

    void callback() { ++calls; }
    void callbackN(Node* node) { calledWith.push_back(node); }
    // Called from inside a running sequence, so it makes the action manager stop the very action
    // it is updating.
    void stopEverything() { stopAllActions(); }
    void updateTweenAction(float value, const char* key) override {
        // Other keys are dropped, so the recorded values also prove that the key reached the
        // delegate unchanged.
        if (std::string(key) == "width") tweened.push_back(value);
    }
    void setFlipX(bool flip) override { flipX = flip; }
    void setFlipY(bool flip) override { flipY = flip; }
    bool isFlipX() const override { return flipX; }
    bool isFlipY() const override { return flipY; }
};

// One row of the table: `make` builds the action for a fresh node, `read` picks the one value to
// compare, and the size of `expected` sets how many frames are run. An action of duration d
// finishes on frame d / 0.25 + 1, because the first frame only starts it: 1.0 s gives 5.
struct TimingCase {
    const char* name;
    std::function<Action*(ProbeNode*)> make;
    std::function<float(ProbeNode*)> read;
    // Value after each frame (the first frame starts the action at progress 0).
    std::vector<float> expected;
    // Frames after which the action must be finished (0: never finishes in the window).
    int doneAfter;
};

// Halfway from 255 to 0 is 127.5, and the expected 128 requires rounding to nearest. TintBy asks
// for -510: halfway is exactly 0, and the end would be -255, which must be held at 0.
std::vector<TimingCase> timingCases() {
    auto x = [](ProbeNode* n) { return n->getPositionX(); };
    auto y = [](ProbeNode* n) { return n->getPositionY(); };
    auto opacity = [](ProbeNode* n) { return static_cast<float>(n->getOpacity()); };
    auto red = [](ProbeNode* n) { return static_cast<float>(n->getColor().r); };
    auto calls = [](ProbeNode* n) { return static_cast<float>(n->calls); };
    return {
        {"MoveBy",
         [](ProbeNode*) { return MoveBy::create(1.0f, Point(100, 0)); },
         x,
         {0, 25, 50, 75, 100},
         5},
        {"MoveTo", [](ProbeNode*) { return MoveTo::create(0.5f, Point(-40, 0)); }, x, {0, -20, -40}, 3},
        {"FadeOut", [](ProbeNode*) { return FadeOut::create(0.5f); }, opacity, {255, 128, 0}, 3},
        {"FadeIn", [](ProbeNode*) { return FadeIn::create(0.5f); }, opacity, {0, 128, 255}, 3},
        {"FadeTo", [](ProbeNode*) { return FadeTo::create(1.0f, 55); }, opacity, {255, 205, 155, 105, 55}, 5},
        {"TintTo", [](ProbeNode*) { return TintTo::create(0.5f, 0, 0, 0); }, red, {255, 128, 0}, 3},
        {"TintBy clamps", [](ProbeNode*) { return TintBy::create(0.5f, -510, 0, 0); }, red, {255, 0, 0}, 3},
        {"Delay then call",
         [](ProbeNode* n) {
             // The delay ends at 0.5 s, on frame 3, and the call must run in that same frame and
             // not one later.
             return Sequence::create(DelayTime::create(0.5f),
                                     CallFunc::create(n, callfunc_selector(ProbeNode::callback)), nullptr);
         },
         calls,
         {0, 0, 1, 1},
         3},
        {"Sequence of moves",
         [](ProbeNode*) {
             // The second move starts from where the first ended: 10, then 10 + 15 = 25, then 10 +
             // 30 = 40.
             return Sequence::createWithTwoActions(MoveBy::create(0.5f, Point(0, 10)),
                                                   MoveBy::create(0.5f, Point(0, 30)));
         },
         y,
         {0, 5, 10, 25, 40},
         5},
        {"Repeat",
         [](ProbeNode*) { return Repeat::create(MoveBy::create(0.5f, Point(10, 0)), 3); },
         x,
         {0, 5, 10, 15, 20, 25, 30, 30},
         7},
        {"Repeat of a call",
         [](ProbeNode* n) {
             // Each round is 0.25 s, so one call falls on each of frames 2, 3 and 4. The extra
             // fifth value checks that no fourth call follows.
             return Repeat::create(
                 Sequence::create(DelayTime::create(0.25f),
                                  CallFunc::create(n, callfunc_selector(ProbeNode::callback)), nullptr),
                 3);
         },
         calls,
         {0, 1, 2, 3, 3},
         4},
        {"RepeatForever",
         [](ProbeNode*) { return RepeatForever::create(MoveBy::create(0.5f, Point(10, 0))); },
         x,
         {0, 5, 10, 15, 20, 25, 30},
         0},
        {"Spawn",
         [](ProbeNode*) {
             // A spawn lasts as long as its longest member: x reaches 10 on frame 3 and stays
             // there, while the fade keeps the action running until frame 5.
             return Spawn::create(MoveBy::create(0.5f, Point(10, 0)), FadeOut::create(1.0f), nullptr);
         },
         x,
         {0, 5, 10, 10, 10},
         5},
    };
}

class ActionTimingTest : public DirectorFixture {};

TEST_F(ActionTimingTest, ValuesFollowTheFixedStep) {
    for (const TimingCase& c : timingCases()) {
        SCOPED_TRACE(c.name);
        // Each row gets a reset engine, so that no action or scene of the row before can affect
        // its values.
        DirectorFixture::resetEngine();
        Scene* scene = runFreshScene();
        ProbeNode* node = ProbeNode::create();
        scene->addChild(node);
        Action* action = c.make(node);
        ASSERT_NE(action, nullptr);
        node->runAction(action);
        for (size_t frame = 0; frame < c.expected.size(); ++frame) {
            step(1, kStep);
            EXPECT_NEAR(c.read(node), c.expected[frame], 0.01f) << "after frame " << frame + 1;
            const bool running = node->numberOfRunningActions() > 0;
            // With doneAfter 5 the action must still run after frames 1 to 4 and be gone after
            // frame 5; finishing early fails as much as finishing late.
            const bool shouldRun = c.doneAfter == 0 || static_cast<int>(frame + 1) < c.doneAfter;
            EXPECT_EQ(running, shouldRun) << "after frame " << frame + 1;
        }
    }
}

TEST_F(ActionTimingTest, InstantActionsRunOnceEvenWhenALongFrameJumpsPastThem) {
    Scene* scene = runFreshScene();
    ProbeNode* node = ProbeNode::create();
    scene->addChild(node);
    node->runAction(Sequence::create(
        CallFunc::create(node, callfunc_selector(ProbeNode::callback)), DelayTime::create(1.0f),
        CallFuncN::create(node, callfuncN_selector(ProbeNode::callbackN)), nullptr));
    step(1, kStep);
    // The leading call runs on the first frame, at progress 0, while the delay holds back the
    // second call.
    EXPECT_EQ(node->calls, 1);
    EXPECT_TRUE(node->calledWith.empty());
    // One 5 s frame passes the end of the 1 s sequence. The last call must still run, once, and
    // the first must not run again.
    step(1, 5.0f);
    EXPECT_EQ(node->calls, 1);
    ASSERT_EQ(node->calledWith.size(), 1u);
    EXPECT_EQ(node->calledWith[0], node);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionTimingTest, ActionsMayStopTheirNodeOrRemoveItMidSequence) {
    Scene* scene = runFreshScene();
    ProbeNode* stopper = ProbeNode::create();
    ProbeNode* removed = ProbeNode::create();
    scene->addChild(stopper);
    scene->addChild(removed);
    // Added before the sequence, so on frame 2 the move is updated first and reaches 25 before the
    // sequence stops it.
    stopper->runAction(MoveBy::create(1.0f, Point(100, 0)));
    stopper->runAction(Sequence::create(
        DelayTime::create(0.25f), CallFunc::create(stopper, callfunc_selector(ProbeNode::stopEverything)),
        CallFunc::create(stopper, callfunc_selector(ProbeNode::callback)), nullptr));
    // The node leaves the scene on the first frame, with the move behind it still pending; that
    // move must be dropped with the node.
    removed->runAction(Sequence::create(RemoveSelf::create(), MoveBy::create(1.0f, Point(100, 0)), nullptr));
    step(4, kStep);
    // The call that stops every action of the node ends its own sequence too: the next call never runs.
    EXPECT_EQ(stopper->calls, 0);
    EXPECT_NEAR(stopper->getPositionX(), 25, 0.01f);
    EXPECT_EQ(stopper->numberOfRunningActions(), 0u);
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    // The manager must hold no entry for either node, neither the stopped one nor the removed one.
    EXPECT_EQ(director().getActionManager()->targetCount(), 0u);
}

TEST_F(ActionTimingTest, TweenFlipAndScriptCallReachTheirTargets) {
    RecordingScriptEngine script;
    Scene* scene = runFreshScene();
    ProbeNode* node = ProbeNode::create();
    scene->addChild(node);
    node->runAction(ActionTween::create(0.5f, "width", 100, 200));
    node->runAction(FlipX::create(true));
    // This form takes a script handler number instead of a member function; the checks below
    // expect the running node as its subject.
    node->runAction(CallFunc::create(77));
    step(3, kStep);
    // Three frames of 0.25 s give progress 0, 0.5 and 1, so both end values are delivered exactly.
    EXPECT_EQ(node->tweened, (std::vector<float>{100, 150, 200}));
    EXPECT_TRUE(node->flipX);
    ASSERT_EQ(script.count("callfunc"), 1);
    EXPECT_EQ(script.calls[0].handler, 77);
    EXPECT_EQ(script.calls[0].subject, node);
    step();  // the finished call-function action has died and given its handler back
    EXPECT_EQ(script.count("remove"), 1);
}

TEST_F(ActionTimingTest, StopActionByTagAndMovesStack) {
    Scene* scene = runFreshScene();
    ProbeNode* node = ProbeNode::create();
    scene->addChild(node);
    Action* tagged = MoveBy::create(1.0f, Point(100, 0));
    tagged->setTag(5);
    node->runAction(tagged);
    node->runAction(MoveBy::create(1.0f, Point(0, 100)));
    // Three frames are 0.5 s of movement, as the first only starts the actions, so each move is
    // halfway.
    step(3, kStep);
    // Two moves at once add up.
    EXPECT_TRUE(node->getPosition().fuzzyEquals(Point(50, 50), 0.01f));
    EXPECT_EQ(node->getActionByTag(5), tagged);
    node->stopActionByTag(5);
    // Only the lookup is checked after the stop; `tagged` is not used again, since the manager may
    // have held its last reference.
    EXPECT_EQ(node->getActionByTag(5), nullptr);
    step(2, kStep);
    // Only the untagged move goes on: y reaches 100 while x stays at 50, with no jump back.
    EXPECT_TRUE(node->getPosition().fuzzyEquals(Point(50, 100), 0.01f));
}

TEST_F(ActionTimingTest, FactoriesRefuseNullAndEmptyInput) {
    // Bad input must give a null result instead of an action that would fail later, when it is
    // run.
    EXPECT_EQ(Sequence::create(std::vector<FiniteTimeAction*>{}), nullptr);
    EXPECT_EQ(Sequence::createWithTwoActions(DelayTime::create(1), nullptr), nullptr);
    EXPECT_EQ(Repeat::create(nullptr, 2), nullptr);
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
    EXPECT_EQ(ActionTween::create(1, nullptr, 0, 1), nullptr);
    // A one-action sequence still runs its action.
    Scene* scene = runFreshScene();
    ProbeNode* node = ProbeNode::create();
    scene->addChild(node);
    node->runAction(Sequence::create(std::vector<FiniteTimeAction*>{MoveTo::create(0.25f, Point(8, 0))}));
    // Frame 1 starts the move and frame 2 completes its 0.25 s.
    step(2, kStep);
    EXPECT_NEAR(node->getPositionX(), 8, 0.01f);
}

}  // namespace
