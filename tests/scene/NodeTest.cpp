// Nodes: transforms and node-space conversions, child order, lifecycle, autorelease, and the scene
// stack's ownership of scenes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/ActionManager.h"
#include "engine/actions/MoveBy.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/input/Touch.h"
#include "engine/platform/Scheduler.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "support/DirectorFixture.h"
#include "support/RecordingScriptEngine.h"

using namespace engine;

namespace {

// Exercises nodes and scenes through the director's frame loop and compares the results with
// values worked out by hand. The transform tests need no frames: they place nodes and convert
// points between local, parent and world space. The lifetime tests depend on step(), which runs
// frames and drains the autorelease pool, so an object from create() survives until the next step
// unless something retains it. Small node and scene subclasses record draws, lifecycle calls or
// destruction for the tests to read.
constexpr float kEps = 1e-3f;

// The local point is in the node's own space, and expectedInParent is where it lands in the
// parent's space, before the parent's own offset is added. Rotation is in degrees.
struct TransformCase {
    const char* name;
    Point position;
    Point anchor;
    Size size;
    float scaleX, scaleY, rotation;
    bool ignoreAnchor;
    Point local;
    Point expectedInParent;
};

// With a centre anchor on a 40 by 20 node, the corner (0,0) lies (-20,-10) from the anchor. Scale
// 2 makes that (-40,-20), and the position (100,50) brings it to (60,30). When the anchor is
// ignored, the position places the unscaled corner instead, so the anchor sits at (120,60) and the
// same scaled offset gives (80,40).
const TransformCase kTransformCases[] = {
    {"plain lower-left anchor", {100, 50}, {0, 0}, {40, 20}, 1, 1, 0, false, {40, 20}, {140, 70}},
    {"centre anchor", {100, 50}, {0.5f, 0.5f}, {40, 20}, 1, 1, 0, false, {0, 0}, {80, 40}},
    {"centre anchor scaled about the anchor",
     {100, 50},
     {0.5f, 0.5f},
     {40, 20},
     2,
     2,
     0,
     false,
     {0, 0},
     {60, 30}},
    {"independent x and y scale", {100, 50}, {0, 0}, {40, 20}, 2, 0.5f, 0, false, {10, 10}, {120, 55}},
    {"positive rotation turns clockwise", {0, 0}, {0, 0}, {40, 20}, 1, 1, 90, false, {10, 0}, {0, -10}},
    {"half turn about the centre", {100, 50}, {0.5f, 0.5f}, {40, 20}, 1, 1, 180, false, {0, 0}, {120, 60}},
    {"ignored anchor positions the corner",
     {100, 50},
     {0.5f, 0.5f},
     {40, 20},
     1,
     1,
     0,
     true,
     {0, 0},
     {100, 50}},
    {"ignored anchor still pivots the scale",
     {100, 50},
     {0.5f, 0.5f},
     {40, 20},
     2,
     2,
     0,
     true,
     {0, 0},
     {80, 40}},
    {"negative scale mirrors", {0, 0}, {0, 0}, {40, 20}, -1, 1, 0, false, {10, 5}, {-10, 5}},
};

class NodeTransformTest : public DirectorFixture, public ::testing::WithParamInterface<TransformCase> {};

TEST_P(NodeTransformTest, MapsLocalPointsAndConvertsBack) {
    const TransformCase& c = GetParam();
    Node* parent = Node::create();
    parent->setPosition(200, 100);  // an offset parent, so world and parent space differ
    Node* node = Node::create();
    node->setContentSize(c.size);
    node->setAnchorPoint(c.anchor);
    node->ignoreAnchorPointForPosition(c.ignoreAnchor);
    node->setScaleX(c.scaleX);
    node->setScaleY(c.scaleY);
    node->setRotation(c.rotation);
    node->setPosition(c.position);
    // The world conversions below walk up through the parent, so the node must be attached before
    // they are called.
    parent->addChild(node);

    // This transform covers one level only, so the parent's (200,100) is absent here and is added
    // to the expected value in the world check.
    const Point inParent = node->nodeToParentTransform().apply(c.local);
    EXPECT_TRUE(inParent.fuzzyEquals(c.expectedInParent, kEps)) << inParent.x << "," << inParent.y;
    const Point world = node->convertToWorldSpace(c.local);
    EXPECT_TRUE(world.fuzzyEquals(c.expectedInParent + Point(200, 100), kEps));
    EXPECT_TRUE(node->convertToNodeSpace(world).fuzzyEquals(c.local, kEps));
    // The AR variants measure from the anchor instead of the lower-left corner. For the centre
    // anchor case, local (0,0) becomes (-20,-10), and converting that back must give the same
    // world point.
    const Point ar = node->convertToNodeSpaceAR(world);
    EXPECT_TRUE(ar.fuzzyEquals(c.local - node->getAnchorPointInPoints(), kEps));
    EXPECT_TRUE(node->convertToWorldSpaceAR(ar).fuzzyEquals(world, kEps));
}

INSTANTIATE_TEST_SUITE_P(Cases, NodeTransformTest, ::testing::ValuesIn(kTransformCases),
                         [](const ::testing::TestParamInfo<TransformCase>& info) {
                             // Googletest accepts only letters, digits and underscores in these
                             // names, so spaces and hyphens become underscores. Case names must
                             // stay distinct after that replacement.
                             std::string name = info.param.name;
                             for (char& ch : name) {
                                 // The cast matters because isalnum is undefined for negative
                                 // values, which a plain char can hold.
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             }
                             return name;
                         });

class NodeTest : public DirectorFixture {};

TEST_F(NodeTest, NestedScalesComposeAndBoundingBoxIsInParentSpace) {
    Node* parent = Node::create();
    parent->setPosition(200, 100);
    parent->setScale(2);
    Node* child = Node::create();
    child->setContentSize(Size(20, 20));
    child->setAnchorPoint(Point(0.5f, 0.5f));
    child->setPosition(10, 10);
    parent->addChild(child);

    // The child's centre sits at parent (10,10), i.e. world (220,120).
    EXPECT_TRUE(child->convertToNodeSpaceAR(Point(220, 120)).fuzzyEquals(Point(0, 0), kEps));
    // Local (20,20) is (10,10) past the child's anchor, so it lies at parent (20,20). The parent's
    // scale doubles that to (40,40) and its position adds (200,100).
    EXPECT_TRUE(child->convertToWorldSpace(Point(20, 20)).fuzzyEquals(Point(240, 140), kEps));
    const Rect box = child->boundingBox();
    // The anchor at (10,10) minus half the size gives the origin (0,0). The width stays 20 because
    // the box applies the child's own transform and not the parent's scale.
    EXPECT_TRUE(box.origin.fuzzyEquals(Point(0, 0), kEps));
    EXPECT_NEAR(box.size.width, 20, kEps);
    // Moving the parent moves the child's world position (no stale cached transform).
    parent->setPosition(0, 0);
    EXPECT_TRUE(child->convertToWorldSpaceAR(Point()).fuzzyEquals(Point(20, 20), kEps));
}

class HalfSizeFrameTest : public DirectorFixture {
protected:
    // Half of the 1280 by 720 design size on both axes, so one frame pixel spans two design units.
    HalfSizeFrameTest() : DirectorFixture(640, 360) {}
};

TEST_F(HalfSizeFrameTest, TouchConversionGoesThroughTheDesignScale) {
    Node* node = Node::create();
    node->setPosition(200, 100);
    node->setContentSize(Size(40, 40));
    // Created with new and never autoreleased, so the test owns the only reference and releases it
    // at the end.
    Touch* touch = new Touch();
    // Frame pixel (110, 300) with y down is design (220, 120) at half scale.
    touch->setTouchInfo(1, 110, 300);
    // The y axis is flipped before scaling: 360 - 300 leaves 60 pixels from the bottom, which is
    // 120 design units.
    EXPECT_TRUE(touch->getLocation().fuzzyEquals(Point(220, 120), kEps));
    EXPECT_TRUE(node->convertTouchToNodeSpace(touch).fuzzyEquals(Point(20, 20), kEps));
    touch->release();
}

// Records its draw into a shared log.
class DrawRecorder : public Node {
public:
    // The log is borrowed, not owned, so it must outlive every visit of the node. The returned
    // node belongs to the autorelease pool until a parent or a retain holds it.
    static DrawRecorder* create(std::vector<std::string>* log, const std::string& name) {
        DrawRecorder* node = new DrawRecorder();
        node->m_log = log;
        node->m_name = name;
        node->autorelease();
        return node;
    }
    // Neither argument is used, which is what lets the tests visit a tree with a null renderer.
    void draw(Renderer*, const AffineTransform&) override { m_log->push_back(m_name); }

private:
    std::vector<std::string>* m_log = nullptr;
    std::string m_name;
};

TEST_F(NodeTest, ChildrenKeepZOrderThenInsertionOrder) {
    std::vector<std::string> drawn;
    Node* parent = DrawRecorder::create(&drawn, "P");
    const struct {
        const char* name;
        int z;
    } adds[] = {{"a", 0}, {"b", -1}, {"c", 0}, {"d", 1}, {"e", 0}, {"f", -1}};
    int tag = 0;
    // Tags count up from 0 in insertion order, so the lookups below find "a" under tag 0 and "d"
    // under tag 3.
    for (const auto& add : adds) parent->addChild(DrawRecorder::create(&drawn, add.name), add.z, tag++);

    parent->visit(nullptr, AffineTransform::identity());
    // Children with negative z are drawn before their parent, and the others after it. Within one
    // z the insertion order holds, so "b" precedes "f" and "a", "c", "e" keep their sequence.
    EXPECT_EQ(drawn, (std::vector<std::string>{"b", "f", "P", "a", "c", "e", "d"}));

    // Re-sorting a child makes it the latest arrival among its equal z-orders.
    parent->reorderChild(parent->getChildByTag(0), 0);
    drawn.clear();
    parent->visit(nullptr, AffineTransform::identity());
    EXPECT_EQ(drawn, (std::vector<std::string>{"b", "f", "P", "c", "e", "a", "d"}));

    // Invisible subtrees are skipped.
    parent->getChildByTag(3)->setVisible(false);
    drawn.clear();
    parent->visit(nullptr, AffineTransform::identity());
    EXPECT_EQ(drawn, (std::vector<std::string>{"b", "f", "P", "c", "e", "a"}));
}

TEST_F(NodeTest, ChildRemovingSiblingsDuringVisitIsSafe) {
    std::vector<std::string> drawn;
    Node* parent = Node::create();
    struct Remover : public Node {
        void draw(Renderer*, const AffineTransform&) override {
            // Removes itself and the next sibling while the parent is walking its children.
            Node* parent = getParent();
            // Tags are consecutive in this test, so the next tag names the sibling that the parent
            // would visit next.
            Node* next = parent->getChildByTag(getTag() + 1);
            if (next) parent->removeChild(next, true);
            // Comes last because the node has no parent afterwards. The pool's reference keeps the
            // node alive while its own draw is still running.
            removeFromParent();
        }
    };
    Remover* remover = new Remover();
    remover->autorelease();
    parent->addChild(DrawRecorder::create(&drawn, "first"), 0, 1);
    parent->addChild(remover, 0, 2);
    parent->addChild(DrawRecorder::create(&drawn, "removed"), 0, 3);
    parent->addChild(DrawRecorder::create(&drawn, "last"), 0, 4);
    parent->visit(nullptr, AffineTransform::identity());
    // The sibling removed ahead of the walk must not be drawn, and "last" must not be skipped
    // although two entries before it have gone.
    EXPECT_EQ(drawn, (std::vector<std::string>{"first", "last"}));
    EXPECT_EQ(parent->getChildrenCount(), 2u);
}

TEST_F(NodeTest, AddChildRefusesNodesThatAlreadyHaveAParent) {
    Node* a = Node::create();
    Node* b = Node::create();
    Node* child = Node::create();
    a->addChild(child, 3, 7);
    // The refused call must change neither side: the child keeps its first parent and this node
    // gains no child.
    b->addChild(child);
    EXPECT_EQ(child->getParent(), a);
    EXPECT_EQ(b->getChildrenCount(), 0u);
    // addChild(child) keeps the child's own z-order and tag.
    a->removeChild(child, false);
    Node* c = Node::create();
    child->retain();
    c->addChild(child);
    EXPECT_EQ(child->getZOrder(), 3);
    EXPECT_EQ(c->getChildByTag(7), child);
    child->release();
}

TEST_F(NodeTest, AutoreleasedNodesDieAtTheEndOfTheFrameUnlessRetained) {
    // The count covers all live Ref objects, including those the fixture created, so the checks
    // below are relative to this baseline.
    const int64_t before = Ref::liveCount();
    Node* loose = Node::create();
    Node* kept = Node::create();
    kept->retain();
    Node* parent = Node::create();
    parent->retain();
    Node* child = Node::create();
    parent->addChild(child);
    EXPECT_TRUE(AutoreleasePool::instance().contains(loose));
    EXPECT_EQ(Ref::liveCount(), before + 4);

    step();
    EXPECT_EQ(Ref::liveCount(), before + 3);  // `loose` is gone; the child lives through its parent
    // The pool has given up its reference, which leaves the parent's as the only one.
    EXPECT_EQ(child->referenceCount(), 1u);
    // The parent holds the last reference, so the child is destroyed inside this call and its
    // pointer must not be used afterwards.
    parent->removeChild(child, true);
    EXPECT_EQ(Ref::liveCount(), before + 2);
    kept->release();
    parent->release();
    EXPECT_EQ(Ref::liveCount(), before);
    (void)loose;
}

// Counts its lifecycle calls.
class LifecycleNode : public Node {
public:
    int enters = 0, exits = 0, cleanups = 0, updates = 0;
    // Each override calls the base first, so the node's own state has already changed when the
    // counter goes up.
    void onEnter() override {
        Node::onEnter();
        ++enters;
    }
    void onExit() override {
        Node::onExit();
        ++exits;
    }
    void cleanup() override {
        Node::cleanup();
        ++cleanups;
    }
    void update(float) override { ++updates; }
};

TEST_F(NodeTest, EnterExitPausesAndCleanupStopsActionsAndSchedules) {
    Scene* scene = runFreshScene();
    LifecycleNode* node = new LifecycleNode();
    node->autorelease();
    // The update and the action are both registered before the node has a parent. They have to
    // wait, paused, until it enters the stage.
    node->scheduleUpdate();
    node->runAction(MoveBy::create(1.0f, Point(64, 0)));
    step(4);
    EXPECT_EQ(node->updates, 0);  // not on stage: paused
    EXPECT_EQ(node->getPositionX(), 0);

    // The pool was drained during step(4), so only the scheduler and action manager can still be
    // holding the node. This reference keeps its counters readable once cleanup makes them let go.
    node->retain();
    scene->addChild(node);
    EXPECT_EQ(node->enters, 1);
    EXPECT_TRUE(node->isRunning());
    step(3);
    EXPECT_EQ(node->updates, 3);
    EXPECT_GT(node->getPositionX(), 0);

    // Removal without cleanup pauses; adding back resumes where it was.
    scene->removeChild(node, false);
    EXPECT_EQ(node->exits, 1);
    const float x = node->getPositionX();
    step(2);
    EXPECT_EQ(node->updates, 3);
    EXPECT_EQ(node->getPositionX(), x);
    scene->addChild(node);
    step();
    EXPECT_EQ(node->updates, 4);
    EXPECT_GT(node->getPositionX(), x);

    // Removal with cleanup stops everything; the scheduler and action manager let go of the node.
    scene->removeChild(node, true);
    EXPECT_EQ(node->cleanups, 1);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    EXPECT_FALSE(director().getScheduler()->hasUpdate(node));
    // The one reference left is the test's own retain; a higher count would mean that something
    // still held the node.
    EXPECT_EQ(node->referenceCount(), 1u);
    node->release();
}

TEST_F(NodeTest, ScriptHandlerSeesNodeEventsAndIsRemovedWithTheNode) {
    RecordingScriptEngine script;
    Scene* scene = runFreshScene();
    Node* node = Node::create();
    EXPECT_EQ(node->getScriptType(), kScriptTypeLua);
    node->registerScriptHandler(42);
    scene->addChild(node);
    node->removeFromParent();
    step();  // the pool lets go of the node
    std::vector<int> events;
    for (const auto& call : script.calls) {
        if (call.what == "node") events.push_back(call.handler);
    }
    // Entering gives the first two events and removal the other three. Cleanup closes the list
    // because removeFromParent cleans up by default.
    EXPECT_EQ(events, (std::vector<int>{kNodeOnEnter, kNodeOnEnterTransitionDidFinish,
                                        kNodeOnExitTransitionDidStart, kNodeOnExit, kNodeOnCleanup}));
    EXPECT_EQ(script.count("remove"), 1);  // the node died with its handler
    // The last record is the removal, and it carries the handler id 42 instead of an event code.
    // No node event may follow it.
    EXPECT_EQ(script.calls.back().handler, 42);
}

TEST_F(NodeTest, DisplayedOpacityAndColourCascadeOnlyWhenTheParentCascades) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    parent->setOpacity(128);
    parent->setColor(Color3B(255, 0, 128));
    child->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    EXPECT_EQ(child->getDisplayedColor(), Color3B::white());
    // Cascading is switched on after the values were set, so the switch itself must refresh the
    // child.
    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    // Opacities multiply as fractions of 255: 128 * 128 / 255 is about 64.25, stored as 64. The
    // child's white leaves the parent's colour unchanged.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    EXPECT_EQ(child->getDisplayedColor(), Color3B(255, 0, 128));
}

// Tells a flag when it dies.
class WatchedScene : public Scene {
public:
    explicit WatchedScene(bool* destroyed) : m_destroyed(destroyed) {}
    ~WatchedScene() override { *m_destroyed = true; }
    // Calls init() itself because it does not go through Scene::create(), then hands the scene to
    // the pool.
    static WatchedScene* create(bool* destroyed) {
        WatchedScene* scene = new WatchedScene(destroyed);
        scene->init();
        scene->autorelease();
        return scene;
    }
    int cleanups = 0;
    void cleanup() override {
        Scene::cleanup();
        ++cleanups;
    }

private:
    bool* m_destroyed;
};

TEST_F(NodeTest, ReplacingTheSceneReleasesTheOldOne) {
    bool firstGone = false, secondGone = false;
    WatchedScene* first = WatchedScene::create(&firstGone);
    director().runWithScene(first);
    EXPECT_EQ(director().getRunningScene(), nullptr);  // switches at the next frame
    step();
    EXPECT_EQ(director().getRunningScene(), first);
    EXPECT_TRUE(first->isRunning());
    EXPECT_EQ(first->getContentSize(), Size(1280, 720));

    WatchedScene* second = WatchedScene::create(&secondGone);
    director().replaceScene(second);
    // One frame both switches and frees. The pool dropped its reference to the first scene in the
    // earlier step, so the director's was the last.
    step();
    EXPECT_TRUE(firstGone);
    EXPECT_EQ(director().getRunningScene(), second);
    EXPECT_EQ(director().getSceneStackSize(), 1u);
    EXPECT_FALSE(secondGone);
}

TEST_F(NodeTest, ReplacingASceneFreesEveryNodeThatHadSchedulesAndActions) {
    runFreshScene();
    // Drains what creating the scene left in the pool, so the baseline holds no object that is
    // about to die.
    step();
    const int64_t before = Ref::liveCount();
    Scene* busy = Scene::create();
    for (int i = 0; i < 500; ++i) {
        LifecycleNode* node = new LifecycleNode();
        node->autorelease();
        busy->addChild(node);
        node->scheduleUpdate();
        // Ten seconds far outlasts the frames run here, so each action is still active when its
        // scene is replaced.
        node->runAction(MoveBy::create(10.0f, Point(1, 0)));
    }
    director().replaceScene(busy);
    step(2);
    EXPECT_EQ(director().getScheduler()->updateEntryCount(), 501u);  // the nodes and the action manager
    director().replaceScene(Scene::create());
    // A single frame must cut each node loose from the scheduler and the action manager; a
    // reference left in either would keep the live count above the baseline.
    step();
    EXPECT_EQ(Ref::liveCount(), before);  // the new scene in place of the first one; all else gone
    EXPECT_EQ(director().getScheduler()->updateEntryCount(), 1u);
    EXPECT_EQ(director().getActionManager()->targetCount(), 0u);
}

TEST_F(NodeTest, PushKeepsTheSceneBelowAndPopReleasesTheTop) {
    bool baseGone = false, topGone = false;
    WatchedScene* base = WatchedScene::create(&baseGone);
    director().runWithScene(base);
    step();
    WatchedScene* top = WatchedScene::create(&topGone);
    director().pushScene(top);
    step();
    EXPECT_FALSE(baseGone);
    EXPECT_FALSE(base->isRunning());
    // A covered scene exits the stage but is not cleaned up, so it can resume when the scene above
    // it is popped.
    EXPECT_EQ(base->cleanups, 0);
    director().popScene();
    step();
    EXPECT_TRUE(topGone);
    EXPECT_EQ(director().getRunningScene(), base);
    EXPECT_TRUE(base->isRunning());

    // Popping the last scene ends the director: the scene is cleaned up and released.
    director().popScene();
    step();
    EXPECT_TRUE(baseGone);
    EXPECT_EQ(director().getRunningScene(), nullptr);
    EXPECT_FALSE(director().isAnimationRunning());
}

}  // namespace
