// The director and GL view: design mapping by policy, view <-> scene conversion, touches from the
// host, pause, and the frame's order of work.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Touch.h"
#include "engine/input/TouchDelegate.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/GLView.h"
#include "engine/platform/Scheduler.h"
#include "engine/scene/Scene.h"
#include "support/DirectorFixture.h"

using namespace engine;

namespace {

// One frame size and policy with the results expected for a 1280x720 design. Scales are frame
// pixels per design unit.
struct MappingCase {
    const char* name;
    float frameW, frameH;
    ResolutionPolicy policy;
    float scaleX, scaleY;
    // The part of the design inside the frame, in design units; its origin is the lower left
    // corner of that part.
    Size visible;
    Point visibleOrigin;
    Point view;           // a frame pixel, y down
    Point expectedScene;  // where it lands in design space
};

// Exact fit scales each axis alone: 1440 / 720 = 2 vertically. Show all takes the smaller ratio,
// 1, leaving bars of (1024 - 720) / 2 = 152 pixels, so view y 152 is the design's top edge. No
// border takes the larger, 960 / 720 = 4/3, so 1280 / (4/3) = 960 units of width stay visible and
// (1280 - 960) / 2 = 160 are cut from each side.
const MappingCase kMappingCases[] = {
    {"exact fit, same size",
     1280,
     720,
     ResolutionPolicy::ExactFit,
     1,
     1,
     {1280, 720},
     {0, 0},
     {0, 0},
     {0, 720}},
    {"exact fit, half size",
     640,
     360,
     ResolutionPolicy::ExactFit,
     0.5f,
     0.5f,
     {1280, 720},
     {0, 0},
     {640, 360},
     {1280, 0}},
    {"exact fit, other aspect",
     1280,
     1440,
     ResolutionPolicy::ExactFit,
     1,
     2,
     {1280, 720},
     {0, 0},
     {640, 720},
     {640, 360}},
    {"show all letterboxes",
     1280,
     1024,
     ResolutionPolicy::ShowAll,
     1,
     1,
     {1280, 720},
     {0, 0},
     {0, 152},
     {0, 720}},
    {"no border crops",
     1280,
     960,
     ResolutionPolicy::NoBorder,
     4.0f / 3,
     4.0f / 3,
     {960, 720},
     {160, 0},
     {0, 960},
     {160, 0}},
};

class DirectorTest : public DirectorFixture {};

TEST_F(DirectorTest, DesignMappingAndConversionsFollowThePolicy) {
    for (const MappingCase& c : kMappingCases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh engine, so no scale or policy carries over from the one
        // before.
        DirectorFixture::resetEngine(c.frameW, c.frameH, c.policy);
        GLView* view = GLView::shared();
        EXPECT_NEAR(view->getScaleX(), c.scaleX, 1e-4);
        EXPECT_NEAR(view->getScaleY(), c.scaleY, 1e-4);
        EXPECT_NEAR(director().getVisibleSize().width, c.visible.width, 1e-2);
        EXPECT_NEAR(director().getVisibleSize().height, c.visible.height, 1e-2);
        EXPECT_TRUE(director().getVisibleOrigin().fuzzyEquals(c.visibleOrigin, 1e-2f));
        // The design size stays the same under every policy here; the visible size and origin are
        // what change.
        EXPECT_EQ(director().getWinSize(), Size(1280, 720));
        // The conversion flips y as well as scaling: view y grows downwards, scene y upwards.
        const Point scene = director().convertToGL(c.view);
        EXPECT_TRUE(scene.fuzzyEquals(c.expectedScene, 1e-2f)) << scene.x << "," << scene.y;
        // Converting back must return the starting pixel, so the two directions have to undo each
        // other, bars and cropping included.
        EXPECT_TRUE(director().convertToUI(scene).fuzzyEquals(c.view, 1e-2f));
    }
}

TEST_F(DirectorTest, InvalidSizesAreRefused) {
    // One bad dimension rejects the whole call: the valid 100 must not be taken over either, and
    // the fixture's sizes stay.
    GLView::shared()->setFrameSize(0, 100);
    GLView::shared()->setDesignResolutionSize(-1, 720, ResolutionPolicy::ExactFit);
    EXPECT_EQ(GLView::shared()->getFrameSize(), Size(1280, 720));
    EXPECT_EQ(director().getWinSize(), Size(1280, 720));
}

// A targeted delegate that claims every touch and records scene locations.
class Recorder : public Ref, public TouchDelegate {
public:
    // Filled in step with `locations`: entry i of both lists belongs to the same callback.
    std::vector<std::string> events;
    std::vector<Point> locations;
    // The comma operator records first and then returns true. A targeted delegate gets the later
    // events of a touch only if it claimed it here.
    bool touchBegan(Touch* t, Event*) override { return record("began", t), true; }
    void touchMoved(Touch* t, Event*) override { record("moved", t); }
    void touchEnded(Touch* t, Event*) override { record("ended", t); }
    void touchCancelled(Touch* t, Event*) override { record("cancelled", t); }

private:
    void record(const char* what, Touch* t) {
        events.push_back(std::string(what) + ":" + std::to_string(t->getId()));
        // The position is copied at once, because the touch changes as it moves.
        locations.push_back(t->getLocation());
    }
};

// A 640x360 frame on the 1280x720 design gives a scale of 0.5, so a mix-up of frame and scene
// coordinates shows as a factor of two.
class HalfFrameDirectorTest : public DirectorFixture {
protected:
    HalfFrameDirectorTest() : DirectorFixture(640, 360) {}
};

TEST_F(HalfFrameDirectorTest, HostTouchesArriveInSceneSpace) {
    Recorder* recorder = new Recorder();
    // The dispatcher takes its own reference, which the count check at the end of the test relies
    // on.
    director().getTouchDispatcher()->addTargetedDelegate(recorder, 0, true);
    GLView* view = GLView::shared();
    const int ids[] = {1, 2};
    // Touch 1 is at the frame's bottom left, scene (0, 0). Touch 2 is at (320, 0) on the top edge,
    // scene (640, 720).
    float xs[] = {0, 320}, ys[] = {360, 0};
    view->handleTouchesBegin(2, ids, xs, ys);
    view->handleTouchesBegin(1, ids, xs, ys);  // already down: ignored
    // Ten frame pixels to the right become 20 scene units.
    xs[0] = 10;
    view->handleTouchesMove(1, ids, xs, ys);
    view->handleTouchesEnd(1, ids, xs, ys);
    // The shifted pointers pass the second touch alone, so each touch finishes in a different way.
    view->handleTouchesCancel(1, ids + 1, xs + 1, ys + 1);
    view->handleTouchesEnd(1, ids, xs, ys);  // no longer down: ignored
    EXPECT_EQ(recorder->events,
              (std::vector<std::string>{"began:1", "began:2", "moved:1", "ended:1", "cancelled:2"}));
    EXPECT_TRUE(recorder->locations[0].fuzzyEquals(Point(0, 0), 1e-3f));
    EXPECT_TRUE(recorder->locations[1].fuzzyEquals(Point(640, 720), 1e-3f));
    EXPECT_TRUE(recorder->locations[2].fuzzyEquals(Point(20, 0), 1e-3f));
    // Both an end and a cancel must free the touch's slot.
    EXPECT_EQ(view->activeTouchCount(), 0u);
    // Removing the delegates drops the dispatcher's reference. Only the test's own is left, and
    // the release below destroys the recorder.
    director().getTouchDispatcher()->removeAllDelegates();
    EXPECT_EQ(recorder->referenceCount(), 1u);
    recorder->release();
}

class Counter : public Ref {
public:
    int ticks = 0;
    void update(float) override { ++ticks; }
};

TEST_F(DirectorTest, PausedDirectorSkipsTheSchedulerAndFramesCount) {
    Counter* counter = new Counter();
    director().getScheduler()->scheduleUpdateForTarget(counter, 0, false);
    // Two ticks here, none in the three paused frames and one after resuming make 3.
    step(2);
    director().pause();
    step(3);
    director().resume();
    step();
    EXPECT_EQ(counter->ticks, 3);
    // Called directly instead of through `step`. The counter is still scheduled, which is why its
    // ticks are checked before this.
    director().mainLoop();
    EXPECT_NEAR(director().getDeltaTime(), 1.0 / 60, 1e-6);
    director().stopAnimation();
    const uint64_t frames = director().getTotalFrames();
    // Once the animation is stopped, the loop may still be called but must not count a frame.
    director().mainLoop();
    EXPECT_EQ(director().getTotalFrames(), frames);
    // The scheduler's entry goes first, so that no later frame reaches the counter after the test
    // gives up its reference.
    director().getScheduler()->unscheduleUpdateForTarget(counter);
    counter->release();
}

TEST_F(DirectorTest, ResetLeavesNothingBehind) {
    Scene* scene = runFreshScene();
    // Leaves an update entry behind, which the reset has to remove along with the scene.
    scene->scheduleUpdate();
    director().runOnMainThread([] { FAIL() << "a task survived the reset"; });
    DirectorFixture::resetEngine();
    EXPECT_EQ(director().getRunningScene(), nullptr);
    EXPECT_EQ(director().getScheduler()->updateEntryCount(), 1u);  // the action manager only
    // Queued tasks run at the start of a frame, so this step would trigger the FAIL above if the
    // queue had kept its task.
    step();
}

}  // namespace
