// The desktop: design-space scaling, choosing the main window under a touch, the touch-forever
// window, the four touch callbacks and their states, and the alignment operations. Touches travel
// the real path (GL view, touch dispatcher, desktop) at each screen configuration.
#include <gtest/gtest.h>

#include <sstream>

#include "GameClient/ui/XDesktop.h"
#include "GameClient/ui/XGeneralWindow.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/input/TouchHandler.h"
#include "engine/scene/Scene.h"
#include "support/DirectorFixture.h"
#include "support/LogCapture.h"
#include "ui/UiTestSupport.h"

namespace {

// A frame size and the design resolution laid over it (exact fit). The visible size is the design
// size: 1920 x 1080 makes the desktop scale the 1280 x 720 design space by 1.5.
struct Screen {
    float frameWidth, frameHeight, designWidth, designHeight;
};
// Lets GoogleTest print the screen in readable form when a parameterised test fails.
std::ostream& operator<<(std::ostream& out, const Screen& s) {
    return out << s.frameWidth << "x" << s.frameHeight << " frame, " << s.designWidth << "x" << s.designHeight
               << " visible";
}

// DirectorFixture already brings the GoogleTest base class, so the parameter is added through
// WithParamInterface; TestWithParam would bring that base in a second time.
class DesktopTest : public DirectorFixture, public ::testing::WithParamInterface<Screen> {
protected:
    void SetUp() override {
        DirectorFixture::SetUp();
        const Screen& s = GetParam();
        // The screen has to be configured before the desktop is created, because the desktop's
        // scale follows from the visible size.
        director().resetForTests(s.frameWidth, s.frameHeight, s.designWidth, s.designHeight);
        useUiResources();
        engine::Scene* scene = runFreshScene();
        desktop = XDesktop::Create();
        scene->addChild(desktop);
        step();  // the desktop is on stage and registered with the dispatcher
        finger = std::make_unique<Finger>(desktop);
    }
    void TearDown() override {
        // The finger holds a pointer to the desktop, so it goes first, before the fixture takes
        // the stage down. The pool is drained last, so that autoreleased objects do not live on
        // into the next test.
        finger.reset();
        DirectorFixture::TearDown();
        engine::AutoreleasePool::instance().drain();
    }

    // Not retained here: the scene holds the desktop as its child. Tests that take it off the
    // scene retain it themselves for that time.
    XDesktop* desktop = nullptr;
    std::unique_ptr<Finger> finger;
};

// The three screens give a scale of 1, a scale of 1.5, and a scale of 1 under a frame 1.5 times as
// large. The last one tells the frame size apart from the visible size.
INSTANTIATE_TEST_SUITE_P(Screens, DesktopTest,
                         ::testing::Values(Screen{1280, 720, 1280, 720}, Screen{1920, 1080, 1920, 1080},
                                           Screen{1920, 1080, 1280, 720}),
                         [](const ::testing::TestParamInfo<Screen>& info) {
                             // Test names must be unique, and two of the screens share the 1920 x
                             // 1080 frame, so the visible width is part of the name. The casts
                             // keep decimal points out, which are not allowed there.
                             std::ostringstream name;
                             name << static_cast<int>(info.param.frameWidth) << "x"
                                  << static_cast<int>(info.param.frameHeight) << "_visible"
                                  << static_cast<int>(info.param.designWidth);
                             return name.str();
                         });

TEST_P(DesktopTest, DesignSpaceCoversTheVisibleArea) {
    const engine::Size visible = director().getVisibleSize();
    // For the 1920 x 1080 design size this is 1920 / 1280 = 1.5 across and 1080 / 720 = 1.5
    // upwards; the other two screens give 1.
    EXPECT_FLOAT_EQ(desktop->getScaleX(), visible.width / 1280.0f);
    EXPECT_FLOAT_EQ(desktop->getScaleY(), visible.height / 720.0f);
    const engine::Point origin = desktop->convertToWorldSpace(engine::Point(0, 0));
    const engine::Point corner = desktop->convertToWorldSpace(engine::Point(1280, 720));
    EXPECT_NEAR(origin.x, 0, 1e-3);
    EXPECT_NEAR(origin.y, 0, 1e-3);
    EXPECT_NEAR(corner.x, visible.width, 1e-2);
    EXPECT_NEAR(corner.y, visible.height, 1e-2);
    // One touch at a time, early among the delegates, leaving the touch to the others too.
    engine::TouchDispatcher* dispatcher = director().getTouchDispatcher();
    // The swallow flag belongs to the targeted kind of handler, so the cast also proves that the
    // desktop registered as one of those.
    auto* handler = dynamic_cast<engine::TargetedTouchHandler*>(dispatcher->findHandler(desktop));
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->getPriority(), -128);
    EXPECT_FALSE(handler->isSwallowsTouches());
    desktop->SetHandlerPriority(7);
    EXPECT_EQ(dispatcher->findHandler(desktop)->getPriority(), 7);
}

TEST_P(DesktopTest, ATapReachesTheWindowUnderTheFingerAndItsChild) {
    RecordingMainWnd* screen = RecordingMainWnd::create(desktop, 1, engine::Rect(0, 0, 1280, 720));
    RecordingWindow* button = RecordingWindow::create(screen, 7, engine::Rect(600, 300, 80, 40));
    finger->down(610, 310);
    finger->move(620, 315);
    finger->up(620, 315);
    // The counts stand for began, moved, ended and cancelled, in this order. The button lies under
    // the whole path of the finger, so it sees the same gesture as its screen.
    EXPECT_EQ(screen->counts, (TouchCounts{1, 1, 1, 0}));
    EXPECT_EQ(button->counts, (TouchCounts{1, 1, 1, 0}));
    EXPECT_EQ(desktop->GetActiveWindow(), screen);  // stays until the next touch begins
    EXPECT_EQ(desktop->GetState(), en_Desktop_StateWaiting);
}

TEST_P(DesktopTest, AnOffsetDialogIsHitOverItsWholeRectangle) {
    RecordingMainWnd* back = RecordingMainWnd::create(desktop, 1, engine::Rect(0, 0, 1280, 720));
    RecordingMainWnd* dialog = RecordingMainWnd::create(desktop, 2, engine::Rect(340, 160, 600, 400));
    // The dialog reaches from 340, 160 to 940, 560. A hit test that took its 600 x 400 size from
    // the origin would miss this point, as 930 is more than 600.
    finger->down(930, 550);  // inside the dialog, far from the design origin
    finger->up(930, 550);
    finger->down(100, 100);  // outside it: the screen below
    finger->up(100, 100);
    EXPECT_EQ(dialog->counts, (TouchCounts{1, 0, 1, 0}));
    // The back screen also covers the first point, but the dialog was added later and lies above
    // it. Its one begin and one end therefore come from the second tap.
    EXPECT_EQ(back->counts, (TouchCounts{1, 0, 1, 0}));
}

TEST_P(DesktopTest, NoWindowUnderTheFingerRefusesTheTouch) {
    RecordingMainWnd* small = RecordingMainWnd::create(desktop, 1, engine::Rect(0, 0, 100, 100));
    RecordingMainWnd* forever = RecordingMainWnd::create(desktop, 2, engine::Rect(0, 0, 50, 50));
    // A touch-forever window follows gestures that begin elsewhere, but some main window has to
    // take the touch first. None does here, so its counts stay at zero too.
    forever->setTouchForever(true);
    LogCapture log;
    finger->down(500, 500);
    finger->move(510, 510);
    finger->up(510, 510);
    EXPECT_EQ(small->counts, TouchCounts{});
    EXPECT_EQ(forever->counts, TouchCounts{});
    EXPECT_EQ(desktop->GetState(), en_Desktop_StateWaiting);
    EXPECT_EQ(log.count("invalid state"), 0);  // the refused touch's moves never reach the desktop
}

TEST_P(DesktopTest, SeeThroughDisabledAndHiddenScreensAreSkipped) {
    RecordingMainWnd* bottom = RecordingMainWnd::create(desktop, 1, engine::Rect(0, 0, 1280, 720));
    RecordingMainWnd* glass = RecordingMainWnd::create(desktop, 2, engine::Rect(0, 0, 1280, 720));
    RecordingWindow* glassButton = RecordingWindow::create(glass, 21, engine::Rect(0, 0, 100, 100));
    RecordingMainWnd* disabled = RecordingMainWnd::create(desktop, 3, engine::Rect(0, 0, 1280, 720));
    RecordingMainWnd* hidden = RecordingMainWnd::create(desktop, 4, engine::Rect(0, 0, 1280, 720));
    // A see-through screen takes a touch where one of its children lies and lets it through
    // everywhere else. The disabled and the hidden screen lie on top and cover everything, so both
    // taps have to pass them first.
    glass->setTrans(true);
    disabled->SetWndTraits(XWT_ENABLED, 0);
    hidden->setVisible(false);

    finger->down(500, 500);  // nothing of the glass screen there: through to the bottom one
    finger->up(500, 500);
    finger->down(50, 50);  // the glass screen's button
    finger->up(50, 50);
    EXPECT_EQ(bottom->counts, (TouchCounts{1, 0, 1, 0}));
    EXPECT_EQ(glass->counts, (TouchCounts{1, 0, 1, 0}));
    EXPECT_EQ(glassButton->counts, (TouchCounts{1, 0, 1, 0}));
    EXPECT_EQ(disabled->counts, TouchCounts{});
    EXPECT_EQ(hidden->counts, TouchCounts{});
}

TEST_P(DesktopTest, TouchForeverWindowBesideTheTouchedOne) {
    RecordingMainWnd* forever = RecordingMainWnd::create(desktop, 1, engine::Rect(0, 0, 100, 100));
    // The child is far larger than its parent and lies under the finger at 300, 300, so the
    // missing end below cannot be explained by a touch beside it.
    RecordingWindow* foreverChild = RecordingWindow::create(forever, 11, engine::Rect(0, 0, 1280, 720));
    RecordingMainWnd* screen = RecordingMainWnd::create(desktop, 2, engine::Rect(200, 0, 1080, 720));
    forever->setTouchForever(true);
    finger->down(300, 300);
    finger->move(310, 300);
    finger->move(320, 300);
    finger->up(320, 300);
    EXPECT_EQ(screen->counts, (TouchCounts{1, 2, 1, 0}));
    // The touch began outside its 100 x 100 rectangle, yet the window gets the begin, both moves
    // and the end, each once.
    EXPECT_EQ(forever->counts, (TouchCounts{1, 2, 1, 0}));
    // The touch-forever window saw the gesture only as a spectator: its children get no end.
    EXPECT_EQ(foreverChild->counts.ended, 0);
}

TEST_P(DesktopTest, TouchForeverWindowTouchedItself) {
    RecordingMainWnd* forever = RecordingMainWnd::create(desktop, 1, engine::Rect(0, 0, 1280, 720));
    forever->setTouchForever(true);
    finger->down(300, 300);
    finger->move(310, 300);
    finger->move(320, 300);
    finger->up(320, 300);
    // Two moves count as four: each one arrives once for the window as the active one and once
    // more for it as the touch-forever one. Begin and end arrive once.
    EXPECT_EQ(forever->counts, (TouchCounts{1, 4, 1, 0}));
}

TEST_P(DesktopTest, LeavingTheTouchForeverWindowItBeganOnEndsItsActiveRole) {
    RecordingMainWnd* other = RecordingMainWnd::create(desktop, 1, engine::Rect(640, 0, 640, 720));
    RecordingMainWnd* forever = RecordingMainWnd::create(desktop, 2, engine::Rect(0, 0, 640, 720));
    forever->setTouchForever(true);
    finger->down(100, 100);
    finger->move(900, 100);  // now over the other screen: the forever window gets it twice
    EXPECT_EQ(desktop->GetActiveWindow(), nullptr);
    finger->move(910, 100);
    finger->up(910, 100);
    // The move that leaves the window counts twice and the next one once, as just the
    // touch-forever role is left: 2 + 1 = 3. With no active window any more, the end is delivered
    // to nobody.
    EXPECT_EQ(forever->counts, (TouchCounts{1, 3, 0, 0}));
    // Sliding onto another screen does not hand the gesture over; that screen saw no begin and
    // gets no moves or end.
    EXPECT_EQ(other->counts, TouchCounts{});
    EXPECT_EQ(desktop->GetState(), en_Desktop_StateWaiting);
}

TEST_P(DesktopTest, CancelReachesOnlyTheActiveWindow) {
    RecordingMainWnd* forever = RecordingMainWnd::create(desktop, 1, engine::Rect(0, 0, 100, 100));
    RecordingMainWnd* screen = RecordingMainWnd::create(desktop, 2, engine::Rect(200, 0, 1080, 720));
    // A child's rectangle is relative to its parent. The screen starts at x = 200, so the finger
    // at 300, 300 is at 100, 300 inside it and hits the button.
    RecordingWindow* button = RecordingWindow::create(screen, 5, engine::Rect(0, 0, 500, 500));
    forever->setTouchForever(true);
    finger->down(300, 300);
    finger->cancel(300, 300);
    EXPECT_EQ(screen->counts, (TouchCounts{1, 0, 0, 1}));
    EXPECT_EQ(button->counts, (TouchCounts{1, 0, 0, 1}));
    // The touch-forever window was told of the begin but hears nothing of the cancel, unlike an
    // end, which it does get.
    EXPECT_EQ(forever->counts, (TouchCounts{1, 0, 0, 0}));
    EXPECT_EQ(desktop->GetState(), en_Desktop_StateWaiting);
}

TEST_P(DesktopTest, ASecondFingerDuringAGestureIsNeverSeen) {
    RecordingMainWnd* screen = RecordingMainWnd::create(desktop, 1, engine::Rect(0, 0, 1280, 720));
    // A finger with another id is a touch of its own. The desktop tracks one at a time, so the
    // second begin is refused and its move and end go nowhere; otherwise the move count below
    // would not be 0.
    Finger second(desktop, 2);
    finger->down(100, 100);
    second.down(200, 200);
    second.move(210, 200);
    second.up(210, 200);
    finger->up(100, 100);
    EXPECT_EQ(screen->counts, (TouchCounts{1, 0, 1, 0}));
}

TEST_P(DesktopTest, OnlyMainWindowsJoinTheDesktop) {
    desktop->addChild(XWindow::create());
    desktop->addChild(engine::Node::create(), 0, 5);
    desktop->addChild(nullptr);
    EXPECT_EQ(desktop->getChildrenCount(), 0u);
    XGeneralWindow* general = XGeneralWindow::create();
    // A general window is accepted as a child and counted, although the lookup by tag further down
    // does not return it.
    desktop->addChild(general, 0, 9);
    RecordingMainWnd* screen = RecordingMainWnd::create(desktop, 8, engine::Rect(0, 0, 10, 10));
    EXPECT_EQ(desktop->getChildrenCount(), 2u);
    EXPECT_EQ(desktop->getChildByTag(9), nullptr);  // a general window is not an XMainWnd
    EXPECT_EQ(desktop->getChildByTag(8), screen);

    // Removing the active screen must clear the active window as well, or the desktop would keep a
    // pointer to a screen it no longer holds.
    desktop->SetActiveWindow(screen);
    desktop->removeChild(screen, true);
    EXPECT_EQ(desktop->GetActiveWindow(), nullptr);
}

TEST_P(DesktopTest, RemovingEveryScreenForgetsTheActiveOne) {
    // A screen someone else still holds is removed, not destroyed: it must not stay active.
    RecordingMainWnd* kept = RecordingMainWnd::create(desktop, 1, engine::Rect(0, 0, 1280, 720));
    // The extra reference keeps the screen alive through the removal, so the pointer has to be
    // cleared by the removal itself and not by the screen's destruction.
    kept->retain();
    finger->down(100, 100);
    finger->up(100, 100);
    ASSERT_EQ(desktop->GetActiveWindow(), kept);
    desktop->removeAllChildren();
    EXPECT_EQ(desktop->GetActiveWindow(), nullptr);
    kept->release();

    // A screen that dies once its desktop is no longer the current one.
    RecordingMainWnd* screen = RecordingMainWnd::create(desktop, 2, engine::Rect(0, 0, 1280, 720));
    finger->down(100, 100);
    finger->up(100, 100);
    ASSERT_EQ(desktop->GetActiveWindow(), screen);
    // The new desktop becomes the one GetInstance() returns. A dying screen that reported to the
    // current instance would reach the wrong desktop and leave the old one with a stale pointer.
    XDesktop::Create();
    desktop->removeAllChildren();
    EXPECT_EQ(desktop->GetActiveWindow(), nullptr);
}

TEST_P(DesktopTest, GestureCallbacksOutOfTurnOnlyLog) {
    RecordingMainWnd* screen = RecordingMainWnd::create(desktop, 1, engine::Rect(0, 0, 1280, 720));
    // The touch is built by hand and passed straight to the callbacks. Sent through the
    // dispatcher, a move without an accepted begin would not arrive at the desktop at all.
    engine::Touch* touch = new engine::Touch();
    touch->setTouchInfo(1, 10, 10);
    LogCapture log;
    desktop->touchMoved(touch, nullptr);
    desktop->touchEnded(touch, nullptr);
    desktop->touchCancelled(touch, nullptr);
    touch->release();
    // One line for each of the three calls; the state stays at waiting throughout.
    EXPECT_EQ(log.count("invalid state"), 3);
    EXPECT_EQ(screen->counts, TouchCounts{});  // no gesture began: no active window to tell
    EXPECT_EQ(desktop->GetState(), en_Desktop_StateWaiting);
}

TEST_P(DesktopTest, ActivatingMainWindows) {
    XMainWnd* a = RecordingMainWnd::create(desktop, 1, engine::Rect());
    XMainWnd* b = RecordingMainWnd::create(desktop, 2, engine::Rect());
    // SetActiveWindow answers with the window that was active before, and there was none yet.
    EXPECT_EQ(desktop->SetActiveWindow(a), nullptr);
    EXPECT_EQ(desktop->SetActiveWindow(XWindow::create()), a);  // not a main window: unchanged
    EXPECT_EQ(desktop->SetActiveWindow(b), a);
    EXPECT_EQ(desktop->GetActiveWindow(), b);
    // Clearing is different from switching: it answers with null and not with b, which was active
    // until now.
    EXPECT_EQ(desktop->SetActiveWindow(nullptr), nullptr);
    EXPECT_EQ(desktop->GetActiveWindow(), nullptr);
}

TEST_P(DesktopTest, LeavingTheStageEndsTheGesture) {
    RecordingMainWnd::create(desktop, 1, engine::Rect(0, 0, 1280, 720));
    finger->down(100, 100);
    EXPECT_EQ(desktop->GetState(), en_Desktop_StateTrackingTouch);
    // The scene's reference goes with the removal, and the desktop is still examined afterwards,
    // so the test holds one of its own.
    desktop->retain();
    // Passing false leaves the cleanup out, so leaving the stage has to be enough to end the
    // gesture.
    desktop->removeFromParentAndCleanup(false);
    EXPECT_EQ(desktop->GetState(), en_Desktop_StateWaiting);
    EXPECT_EQ(desktop->GetActiveWindow(), nullptr);
    desktop->release();
}

TEST_P(DesktopTest, CleanupDetachesTheDesktopAndKeepsItsScreens) {
    RecordingMainWnd* screen = RecordingMainWnd::create(desktop, 1, engine::Rect(0, 0, 1280, 720));
    // Fetched beforehand, because the desktop has no parent left to ask after cleanup().
    engine::Node* scene = desktop->getParent();
    desktop->retain();
    desktop->cleanup();
    EXPECT_EQ(desktop->getParent(), nullptr);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_EQ(screen->getParent(), desktop);  // detached without cleanup: the screens stay
    desktop->release();
}

TEST_P(DesktopTest, ANewDesktopTakesTheKeypadFromTheOldOne) {
    desktop->registerScriptKeypadHandler(12);
    XDesktop* second = XDesktop::Create();
    // Creating the second desktop is enough to clear the handler of the first, even though the
    // second has not been put on a scene.
    EXPECT_EQ(desktop->getScriptKeypadHandler(), 0);
    EXPECT_NE(second, desktop);
    EXPECT_NE(desktop->getParent(), nullptr);  // the old one lives on with its owner
}

TEST_P(DesktopTest, ADestroyedDesktopIsNoLongerTheInstance) {
    XDesktop* second = XDesktop::Create();
    EXPECT_EQ(XDesktop::GetInstance(), second);
    // The second desktop was neither added to a scene nor retained, so draining the pool destroys
    // it. GetInstance() must then answer null: it may not keep the dead pointer, and it does not
    // fall back to the first desktop, which is still alive.
    engine::AutoreleasePool::instance().drain();  // nobody holds it
    EXPECT_EQ(XDesktop::GetInstance(), nullptr);
}

// Five children of 100 x 50 (and one of 100 x 70) in rows of 3 and 2.
class AlignmentTest : public DirectorFixture {
protected:
    void SetUp() override {
        DirectorFixture::SetUp();
        desktop = XDesktop::Create();
        // No scene is involved in these tests, so the fixture owns the desktop itself; the release
        // in TearDown pairs with this.
        desktop->retain();
        for (int i = 0; i < 5; ++i) {
            // The loop index is also the tag. The second child is the tall one, so that its row or
            // column gets a size different from the others.
            RecordingMainWnd* w =
                RecordingMainWnd::create(desktop, i, engine::Rect(0, 0, 100, i == 1 ? 70 : 50));
            children.push_back(w);
        }
    }
    void TearDown() override {
        desktop->release();
        DirectorFixture::TearDown();
    }
    XDesktop* desktop = nullptr;
    std::vector<XMainWnd*> children;
};

TEST_F(AlignmentTest, InColumnsFillsRowsTopDown) {
    LogCapture log;
    // The counts give the children per row, here 3 + 2 for all five, and the 0 ends the list.
    desktop->AlignItemsInColumns(3, 2, 0);
    EXPECT_EQ(log.count("function:"), 0);
    // Heights: rows 70 and 50, total -5 + 75 + 55 = 125; y starts at 62.
    const float w3 = 1280.0f / 4, w2 = 1280.0f / 3;
    const engine::Point expected[5] = {{w3 - 640, 62 - 25},
                                       {2 * w3 - 640, 62 - 35},
                                       {3 * w3 - 640, 62 - 25},
                                       {w2 - 640, -13 - 25},
                                       {2 * w2 - 640, -13 - 25}};
    for (int i = 0; i < 5; ++i) {
        // A row of n children divides the width of 1280 into n + 1 parts: 320 apart for three,
        // about 426.7 for two. Subtracting 640 centres the row on x = 0.
        EXPECT_FLOAT_EQ(children[i]->getPositionX(), expected[i].x) << i;
        // Children hang from the top of their row: from 62, a height of 50 puts the centre at 37
        // and a height of 70 at 27. The next row starts 70 + 5 lower, at -13.
        EXPECT_FLOAT_EQ(children[i]->getPositionY(), expected[i].y) << i;
    }
}

TEST_F(AlignmentTest, InColumnsAssertsOnCountsThatDoNotFit) {
    // Four children are left, one too few for rows of 3 and 2 and two too many for a single row of
    // 2.
    desktop->removeChild(children[4], true);
    LogCapture log;
    desktop->AlignItemsInColumns(3, 2, 0);  // the second row is left incomplete
    // A failed check shows up as a log line holding "function:". The log is cleared between the
    // calls, so each has to cause exactly one.
    EXPECT_EQ(log.count("function:"), 1);
    log.clear();
    desktop->AlignItemsInColumns(2, 0);  // more children than the counts cover
    EXPECT_EQ(log.count("function:"), 1);
    log.clear();
    desktop->AlignItemsInColumnsList(2, 0);  // the script form ends at the first 0
    EXPECT_EQ(log.count("function:"), 1);
}

TEST_F(AlignmentTest, InRowsFillsColumnsLeftToRight) {
    LogCapture log;
    // The same counts as for the rows, but here they give the children per column.
    desktop->AlignItemsInRows(3, 2, 0);
    EXPECT_EQ(log.count("function:"), 0);
    // Column heights: -5 + 55 + 75 + 55 = 180 and -5 + 55 + 55 = 105; widths 100 each; total width
    // -10 + 110 + 110 = 210, x starts at -105.
    const engine::Point expected[5] = {
        {-55, 180 - 360}, {-55, 120 - 360}, {-55, 40 - 360}, {50, 105 - 360}, {50, 45 - 360}};
    for (int i = 0; i < 5; ++i) {
        // The first column is centred at -105 + 50 = -55. The next one starts 100 + 5 further on,
        // at 0, so its centre is at 50; the gap used for stepping is 5, although the total width
        // counts 10 per column.
        EXPECT_FLOAT_EQ(children[i]->getPositionX(), expected[i].x) << i;
        // Going down a column, y drops by the child's height plus 10: 180, then 120 below the
        // child of 50, then 40 below the child of 70. The 360 is half the design height; no half
        // height of the child is taken off.
        EXPECT_FLOAT_EQ(children[i]->getPositionY(), expected[i].y) << i;
    }
}

TEST_F(AlignmentTest, InRowsWithAnIncompleteLastColumnPlacesOnlyTheFullOnes) {
    desktop->removeChild(children[4], true);
    for (XMainWnd* child : children) child->setPosition(7, 7);
    LogCapture log;
    desktop->AlignItemsInRowsList(2, 3);  // the second column gets two of its three
    EXPECT_EQ(log.count("function:"), 1);
    // The first column: height -5 + 55 + 75 = 125, width 100, total width 100 so x starts at -50.
    EXPECT_FLOAT_EQ(children[0]->getPositionX(), 0);
    EXPECT_FLOAT_EQ(children[0]->getPositionY(), 125 - 360);
    EXPECT_FLOAT_EQ(children[1]->getPositionX(), 0);
    EXPECT_FLOAT_EQ(children[1]->getPositionY(), 65 - 360);
    // A column is placed once it is complete. The second one is not, so its children must still be
    // at the 7, 7 they were given before the call.
    for (int i = 2; i < 4; ++i) EXPECT_EQ(children[i]->getPosition(), engine::Point(7, 7)) << i;
}

TEST_F(AlignmentTest, VerticallyAndHorizontally) {
    desktop->AlignItemsVerticallyWithPadding(10);
    // Total 50 * 4 + 70 + 40 = 310: the first child's centre is 155 - 25 from the middle.
    EXPECT_FLOAT_EQ(children[0]->getPositionY(), 130);
    // The second child starts below the first one and its padding, 50 + 10 = 60 down from 155, and
    // its centre lies another 35 lower, at 60.
    EXPECT_FLOAT_EQ(children[1]->getPositionY(), 155 - 60 - 35);
    EXPECT_FLOAT_EQ(children[0]->getPositionX(), 0);
    desktop->AlignItemsHorizontally();
    // Total 500 + 4: the first child's centre at -252 + 50.
    EXPECT_FLOAT_EQ(children[0]->getPositionX(), -202);
    // The default padding is 1, so neighbours of width 100 are 101 apart: -202 + 101 = -101.
    EXPECT_FLOAT_EQ(children[1]->getPositionX(), -101);
    // The vertical pass had left the last child at -130, so this shows that the horizontal one
    // sets y as well.
    EXPECT_FLOAT_EQ(children[4]->getPositionY(), 0);
}

}  // namespace
