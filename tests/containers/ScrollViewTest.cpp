// The scroll view: list layout, the dead zone, fling distance and stop, bounce back, snapping, taps
// through the list, programmatic steps, pinches, delegates that go away mid-fling, windows removed
// during a drag, refused values, and clipping (with culling) at several frame sizes.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>

#include "GameClient/containers/XSuperScrollView.h"
#include "containers/ContainerTestSupport.h"
#include "engine/actions/MoveBy.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/input/Touch.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "support/LogCapture.h"
#include "support/RenderFixture.h"

namespace {

// Checks the scroll view by moving its content in different ways (finger, fling, cell step,
// animated offset) and reading the offset frame by frame. list() builds a filled view,
// CountingDelegate counts what the view reports, and restingPlace() works out separately where a
// fling should stop. Offsets run from view size minus content size, the smallest, up to 0, and
// gotoTop() goes to the smallest on a vertical list. ScrollViewDrawTest uses a rendering fixture
// instead and judges clipping and culling by pixels and quad counts.
struct CountingDelegate : XSuperScrollViewDelegate {
    int scrolls = 0, zooms = 0;
    std::function<void(XSuperScrollView*)> onScroll;
    void scrollViewDidScroll(XSuperScrollView* view) override {
        // Counted before the callback runs, because the callback may take the view off the stage.
        // Nothing here uses the view afterwards.
        ++scrolls;
        if (onScroll) onScroll(view);
    }
    void scrollViewDidZoom(XSuperScrollView*) override { ++zooms; }
};

// The fling rule on its own: where a fling of `v` per frame from `p` comes to rest (no limits hit).
float restingPlace(float p, float v) {
    // The whole speed is added first and decays afterwards, so the first frame moves by exactly v.
    // A speed of 20 is added 59 times, until 20 x 0.95^59 is about 0.97, and the fling rests about
    // 380.6 units further on. The loop limit is only a backstop.
    float d = v;
    for (int i = 0; i < 10000; ++i) {
        p += d;
        d *= 0.95f;
        if (std::fabs(d) <= 1) break;
    }
    return p;
}

class ScrollViewTest : public ContainerFixture {
protected:
    // A list view at (100, 100) showing 400 x 300, with `count` items of `itemSize` and space 10.
    XSuperScrollView* list(en_SuperScrollview_Direction direction, int count, engine::Size itemSize) {
        XSuperScrollView* view = XSuperScrollView::create();
        // The tag 7 is what the delegate test later looks for to see whether the list is still on
        // the screen.
        screen->addChild(view, 0, 7);
        view->SetWindowPos(engine::Rect(100, 100, 400, 300));
        view->setViewSize(engine::Size(400, 300));
        view->setDirection(direction);
        // The cell space has to be set before the items go in, so that each one is laid out with
        // it.
        view->setCellSpace(10);
        for (int i = 0; i < count; ++i) {
            RecordingWindow* row = item(itemSize.width, itemSize.height);
            // These are plain pointers that hold no reference. The list also grows with each call
            // to list(), so tests clear it before building another view whose items they want to
            // index from 0.
            items.push_back(row);
            view->addNodeToContainer(row);
        }
        return view;
    }
    // Sums over all items, so comparing the total with one item's counts shows that no other
    // window was touched. It reads each stored pointer, so the windows must still exist.
    TouchCounts total() const {
        TouchCounts sum;
        for (RecordingWindow* w : items) {
            sum.began += w->counts.began;
            sum.moved += w->counts.moved;
            sum.ended += w->counts.ended;
            sum.cancelled += w->counts.cancelled;
        }
        return sum;
    }
    // Turns a design-space point into the coordinates a touch carries, for tests that call the
    // view's touch methods directly and not through the finger.
    engine::Touch* touchAt(engine::Touch* touch, int id, float x, float y) {
        const engine::Point view = director().convertToUI(engine::Point(x, y));
        touch->setTouchInfo(id, view.x, view.y);
        return touch;
    }

    std::vector<RecordingWindow*> items;
};

TEST_F(ScrollViewTest, ListsStackItemsWithTheCellSpace) {
    XSuperScrollView* v = list(en_SuperScrollview_Direction_V, 3, engine::Size(400, 50));
    // Each item brings its own space: 3 x (50 + 10) = 180. The width stays 0 although the items
    // are 400 wide, because a vertical list adds up only heights.
    EXPECT_EQ(v->getContentSize().height, 180);
    EXPECT_EQ(v->getContentSize().width, 0);
    // The newest item sits at y = 0 and pushes the earlier ones up by 60 each, so the first added
    // is the topmost.
    EXPECT_EQ(items[0]->getPositionY(), 120);
    EXPECT_EQ(items[1]->getPositionY(), 60);
    EXPECT_EQ(items[2]->getPositionY(), 0);
    // item() was given no id, so the tag 2 is the list's own numbering, which starts at 0.
    EXPECT_EQ(items[2]->getTag(), 2);
    EXPECT_EQ(v->getCellHeight(), 50);
    v->gotoTop();
    // The first item's top edge sits one cell space below the view's top edge.
    EXPECT_EQ(v->getContentOffset().y + items[0]->getPositionY() + 50, 300 - 10);
    // The view's own node keeps its window rectangle for hit-testing, and its background stays on
    // it, under the content.
    EXPECT_EQ(v->engine::Node::getContentSize().height, 300);
    engine::Sprite* back = engine::Sprite::create("img/box.png");
    v->SetBackGroundBitmap(back);
    EXPECT_EQ(back->getParent(), v);
    EXPECT_LT(back->getZOrder(), v->getContainer()->getZOrder());

    items.clear();
    XSuperScrollView* h = list(en_SuperScrollview_Direction_H, 3, engine::Size(100, 40));
    EXPECT_EQ(h->getContentSize().width, 330);
    EXPECT_EQ(items[0]->getPositionX(), 220);  // right to left, the newest at x = 0
    EXPECT_EQ(items[2]->getPositionX(), 0);

    items.clear();
    XSuperScrollView* both = list(en_SuperScrollview_Direction_Both, 2, engine::Size(100, 40));
    // With both axes free there is no direction to stack in, so addNodeToContainer() places
    // nothing and the content size stays empty.
    EXPECT_TRUE(both->getContainer()->getChildren().empty());
    EXPECT_EQ(both->getContentSize().width, 0);
}

TEST_F(ScrollViewTest, SmallMovesAlongTheAxisDoNotScroll) {
    XSuperScrollView* view = list(en_SuperScrollview_Direction_H, 20, engine::Size(100, 100));
    // The content is 20 x 110 = 2200 wide, so -400 leaves room to scroll either way and no end can
    // hold the content still.
    view->setContentOffset(engine::Point(-400, 0));
    finger->down(300, 250);
    step();
    for (int i = 1; i <= 10; ++i) {
        finger->move(300 + 4.0f * i, 250);
        step();
    }
    EXPECT_EQ(view->getContentOffset().x, -400) << "ten moves of 4 units";
    // The dead zone is measured per move and the small moves are not saved up: after 40 units
    // without effect, this move shifts the content by 6 and not by 46.
    finger->move(300 + 40 + 6, 250);
    step();
    EXPECT_EQ(view->getContentOffset().x, -394) << "one move of 6 units";
    finger->up(346, 250);
}

TEST_F(ScrollViewTest, FlingsDecayAndComeToRest) {
    XSuperScrollView* view = list(en_SuperScrollview_Direction_V, 40, engine::Size(400, 50));
    view->gotoTop();
    const float start = view->getContentOffset().y;
    // The content is 40 x 60 = 2400 high, so the top of the list is at 300 - 2400 = -2100.
    ASSERT_EQ(start, 300 - 40 * 60);
    view->scrollWithSpeed(20);
    step();
    EXPECT_EQ(view->getContentOffset().y, start + 20);
    stepSeconds(3);
    const float rest = view->getContentOffset().y;
    EXPECT_NEAR(rest, restingPlace(start, 20), 0.01);
    step(30);
    EXPECT_EQ(view->getContentOffset().y, rest) << "the fling has stopped";

    // A released drag flings on with its last step.
    view->gotoTop();
    // Five moves of 20 bring the offset to -2000. The release starts a fling at 20 a frame, the
    // size of the last move, which shows in the frame after it.
    drag(300, 150, 300, 250, 5);
    const float released = view->getContentOffset().y;
    EXPECT_EQ(released, start + 100);
    step();
    EXPECT_NEAR(view->getContentOffset().y, released + 20, 0.01);
    stepSeconds(3);
    EXPECT_NEAR(view->getContentOffset().y, restingPlace(released, 20), 0.01);
}

TEST_F(ScrollViewTest, FlingsPastAnEndBounceBackToIt) {
    // The speeds are chosen to cross the end in the second frame. From -40 the offset goes to -10
    // and then to 18.5, above 0; from -2060 it goes to -2090 and then to -2118.5, below -2100.
    struct Case {
        float start, speed, end;
    } cases[] = {
        {-40, 30, 0},         // past the top of the content
        {-2060, -30, -2100},  // past the bottom (the smallest offset)
    };
    XSuperScrollView* view = list(en_SuperScrollview_Direction_V, 40, engine::Size(400, 50));
    for (const Case& c : cases) {
        view->setContentOffset(engine::Point(0, c.start));
        view->scrollWithSpeed(c.speed);
        stepSeconds(1);
        EXPECT_EQ(view->getContentOffset().y, c.end) << c.start;
    }
    // Bounceable, the content overshoots the end before it comes back; not bounceable, never.
    for (bool bounceable : {true, false}) {
        view->setBounceable(bounceable);
        view->setContentOffset(engine::Point(0, -40));
        view->scrollWithSpeed(30);
        // Starts at the offset the fling begins from, so only a frame that really passes 0 can
        // make it positive.
        float highest = -40;
        for (int i = 0; i < 30; ++i) {
            step();
            highest = std::max(highest, view->getContentOffset().y);
        }
        EXPECT_EQ(highest > 0, bounceable);
        EXPECT_EQ(view->getContentOffset().y, 0);
    }
}

TEST_F(ScrollViewTest, RestingFlingsSnapToTheScrollStep) {
    // The nearest multiple wins, and an exact half goes towards zero: -150 with a step of 100
    // gives -100. A step of 1 leaves the position as it is, fractions included, so -130.4 stays
    // -130.4.
    struct Case {
        float p;
        int step;
        float snapped;
    } cases[] = {{-130, 100, -100}, {-170, 100, -200},     {-150, 100, -100}, {-200, 100, -200},
                 {0, 100, 0},       {-130.4f, 1, -130.4f}, {-7, 10, -10}};
    for (const Case& c : cases) EXPECT_EQ(XSuperScrollView::snapToStep(c.p, c.step), c.snapped) << c.p;

    XSuperScrollView* view = list(en_SuperScrollview_Direction_H, 20, engine::Size(100, 100));
    view->setScrollValue(100);
    view->setContentOffset(engine::Point(-130, 0));
    // A speed of 0.5 is already below the limit of 1, so the fling moves the content to -129.5 and
    // rests at once. What is seen after that is the snap to -100.
    view->scrollWithSpeed(0.5f);
    stepSeconds(0.5f);
    EXPECT_EQ(view->getContentOffset().x, -100);
}

TEST_F(ScrollViewTest, TapsReachTheWindowsInsideButScrollsDoNot) {
    XSuperScrollView* view = list(en_SuperScrollview_Direction_V, 40, engine::Size(400, 50));
    view->gotoTop();
    // The first item spans y 340-390 on screen.
    finger->down(300, 360);
    step();
    finger->up(300, 360);
    step();
    EXPECT_EQ(items[0]->counts, (TouchCounts{1, 0, 1, 0}));
    // The total equals the first item's counts, so the tap reached that item and no other.
    EXPECT_EQ(total(), (TouchCounts{1, 0, 1, 0}));

    // Six moves of 10 are beyond the dead zone. Once the content scrolls, the window under the
    // finger gets a cancel in place of an end, so the tap count stays at 1.
    drag(300, 200, 300, 260, 6);
    EXPECT_EQ(total().ended, 1) << "no tap after the content scrolled";
    EXPECT_EQ(total().cancelled, 1);
    EXPECT_FALSE(view->isDragging());

    // A finger that scrolls and leaves the view ends the gesture once, as a cancel.
    stepSeconds(2);
    // The view covers y 100 to 400, so the finger leaves it halfway and is released outside at y
    // 20. The count goes up by one only, so leaving and releasing do not both send a cancel.
    drag(300, 200, 300, 20, 9);
    EXPECT_EQ(total().ended, 1);
    EXPECT_EQ(total().cancelled, 2);
    // A cancelled touch reaches the windows inside.
    stepSeconds(2);
    finger->down(300, 250);
    step();
    finger->cancel(300, 250);
    EXPECT_EQ(total().cancelled, 3);
    EXPECT_EQ(view->touchCount(), 0u);
}

TEST_F(ScrollViewTest, ADragReleasedOverAWindowDoesNotCallItsClickTarget) {
    XSuperScrollView* view = list(en_SuperScrollview_Direction_V, 40, engine::Size(400, 50));
    view->gotoTop();
    RecordingWindow* target = RecordingWindow::create(nullptr, 50, engine::Rect());
    target->retain();
    for (RecordingWindow* row : items)
        row->SetClickHandler(target, xwindow_click_selector(RecordingWindow::onClick));
    finger->down(300, 360);
    step();
    finger->up(300, 360);
    step();
    EXPECT_EQ(target->clicks.size(), 1u);  // a tap clicks
    drag(300, 200, 300, 260, 6);           // the list scrolls and the gesture ends as a cancel
    EXPECT_EQ(total().cancelled, 1);
    EXPECT_EQ(target->clicks.size(), 1u);
    target->release();
}

TEST_F(ScrollViewTest, TouchesFollowTheViewWhereItIsDrawn) {
    // Inside a parent that is placed by its centre, the view is drawn at (440, 160).
    XWindow* parent = XWindow::create();
    screen->addChild(parent);
    parent->setAnchorPoint(engine::Point(0.5f, 0.5f));
    // The centre at (640, 360) and a size of 400 x 400 put the parent's lower left corner at (640
    // - 200, 360 - 200) = (440, 160). The finger at (500, 200) is inside the drawn view, but would
    // miss it if the anchor were ignored.
    parent->SetWindowPos(engine::Rect(640, 360, 400, 400));
    XSuperScrollView* view = XSuperScrollView::create();
    parent->addChild(view);
    view->SetWindowPos(engine::Rect(0, 0, 200, 200));
    view->setDirection(en_SuperScrollview_Direction_V);
    view->setContentSize(engine::Size(200, 1000));
    view->setContentOffset(engine::Point(0, -400));
    finger->down(500, 200);
    step();
    EXPECT_EQ(view->touchCount(), 1u);
    finger->move(500, 260);
    step();
    EXPECT_EQ(view->getContentOffset().y, -340);
    finger->up(500, 260);
}

TEST_F(ScrollViewTest, TouchesOutsideTheViewAndPlainTapsDoNotScroll) {
    XSuperScrollView* view = list(en_SuperScrollview_Direction_V, 40, engine::Size(400, 50));
    view->SetWindowPos(engine::Rect(100, 100, 400, 400));  // taller than the 300 it shows
    CountingDelegate delegate;
    view->setDelegate(&delegate);
    engine::Touch* touch = new engine::Touch();
    // The window reaches up to y 500 but shows content only up to 400. At 450 the touch is inside
    // the first and outside the second, and it is refused.
    EXPECT_FALSE(view->OnTouchBegan(touchAt(touch, 1, 300, 450), nullptr));
    EXPECT_EQ(view->touchCount(), 0u);
    EXPECT_EQ(total().began, 0);
    touch->release();

    const engine::Point before = view->getContentOffset();
    finger->down(300, 200);
    step();
    finger->up(300, 200);
    stepSeconds(0.5f);
    EXPECT_EQ(view->getContentOffset(), before) << "a tap starts no fling";
    EXPECT_EQ(delegate.scrolls, 0);

    // A horizontal view whose content is narrower than the view leaves moves to the windows.
    items.clear();
    // Two items make 2 x 110 = 220 units of content in a 400 wide view, so there is nothing to
    // scroll even though each move is 20 units.
    XSuperScrollView* narrow = list(en_SuperScrollview_Direction_H, 2, engine::Size(100, 100));
    narrow->setPosition(600, 100);
    drag(650, 150, 750, 150, 5);
    EXPECT_EQ(narrow->getContentOffset().x, 0);
}

TEST_F(ScrollViewTest, CellStepsMoveByTheScrollStep) {
    // The content is 20 x (90 + 10) = 2000 wide, so offsets run from 400 - 2000 = -1600 to 0.
    // nextCell() raises the offset and backCell() lowers it, each by the scroll step, and neither
    // goes past its end. With a step of 1 the content stays where it is.
    struct Case {
        float offset;
        bool next;
        int step;
        float expected;
    } cases[] = {
        {0, true, 100, 0},        {-200, true, 100, -100},
        {-200, true, 1, -200},    {-1600, false, 100, -1600},  // the last page: content 2000 wide, view 400
        {-800, false, 100, -900},
    };
    XSuperScrollView* view = list(en_SuperScrollview_Direction_H, 20, engine::Size(90, 100));
    ASSERT_EQ(view->getContentSize().width, 2000);
    for (const Case& c : cases) {
        view->setScrollValue(c.step);
        view->setContentOffset(engine::Point(c.offset, 0));
        c.next ? view->nextCell(1) : view->backCell(1);
        // The step is animated, so the offset is read only after it has had time to finish.
        stepSeconds(0.5f);
        EXPECT_EQ(view->getContentOffset().x, c.expected) << c.offset << (c.next ? " next" : " back");
    }
}

TEST_F(ScrollViewTest, PinchesOnlyNotifyTheDelegate) {
    XSuperScrollView* view = list(en_SuperScrollview_Direction_Both, 0, engine::Size());
    view->setContentSize(engine::Size(1000, 1000));
    CountingDelegate delegate;
    view->setDelegate(&delegate);
    engine::Touch* a = new engine::Touch();
    engine::Touch* b = new engine::Touch();
    view->OnTouchBegan(touchAt(a, 1, 200, 200), nullptr);
    view->OnTouchBegan(touchAt(b, 2, 250, 200), nullptr);
    // The second finger ends dragging: two touches are taken as a pinch, not as a scroll.
    EXPECT_FALSE(view->isDragging());
    // The fingers go from 50 to 150 units apart. The delegate hears of it once, while the scale
    // stays at 1.
    view->OnTouchMove(touchAt(b, 2, 350, 200), nullptr);
    EXPECT_EQ(view->getZoomScale(), 1.0f);
    EXPECT_EQ(delegate.zooms, 1);
    // A third finger is refused and empties the set.
    engine::Touch* c = new engine::Touch();
    view->OnTouchBegan(touchAt(c, 3, 300, 300), nullptr);
    view->OnTouchBegan(touchAt(c, 3, 300, 300), nullptr);
    EXPECT_EQ(view->touchCount(), 0u);
    for (engine::Touch* t : {a, b, c}) t->release();
}

TEST_F(ScrollViewTest, DelegatesMayGoAwayDuringAFling) {
    XSuperScrollView* view = list(en_SuperScrollview_Direction_V, 40, engine::Size(400, 50));
    view->gotoTop();
    {
        CountingDelegate removed;
        view->setDelegate(&removed);
        view->scrollWithSpeed(20);
        step(3);
        // A fling reports once per frame. After the delegate is taken away the fling goes on, but
        // the count must stay at 3.
        EXPECT_EQ(removed.scrolls, 3);
        view->setDelegate(nullptr);
        step(3);
        EXPECT_EQ(removed.scrolls, 3);
    }
    auto* destroyed = new CountingDelegate();
    view->setDelegate(destroyed);
    view->scrollWithSpeed(20);
    step(2);
    // Destroying a delegate also clears it from the view. Without that, the next frame of the
    // running fling would call a deleted object.
    delete destroyed;
    EXPECT_EQ(view->getDelegate(), nullptr);
    step(5);
    // A delegate that closes the list from its callback.
    CountingDelegate closing;
    // The list is removed while it is still inside its own scroll notification. The frames that
    // follow must not report again, hence the count of 1.
    closing.onScroll = [](XSuperScrollView* v) { v->removeFromParentAndCleanup(true); };
    view->setDelegate(&closing);
    view->scrollWithSpeed(20);
    step(3);
    EXPECT_EQ(closing.scrolls, 1);
    // Asks the screen and not the view, because the view may be gone once its parent has let go of
    // it.
    EXPECT_EQ(screen->FindWindowByID(7), nullptr);
}

TEST_F(ScrollViewTest, AnimatedOffsetsNotifyEveryFrameAndPauseStopsTheContent) {
    XSuperScrollView* view = list(en_SuperScrollview_Direction_V, 40, engine::Size(400, 50));
    CountingDelegate delegate;
    view->setDelegate(&delegate);
    view->setContentOffsetInDuration(engine::Point(0, -300), 0.25f);
    step(8);
    const int during = delegate.scrolls;
    // At least one report per frame is expected, even though no finger and no fling is moving the
    // content.
    EXPECT_GE(during, 8);
    stepSeconds(0.5f);
    EXPECT_EQ(view->getContentOffset(), engine::Point(0, -300));
    const int after = delegate.scrolls;
    step(10);
    EXPECT_EQ(delegate.scrolls, after) << "the notifications end with the move";
    // A finger takes over from an animated move.
    view->setContentOffsetInDuration(engine::Point(0, -900), 0.5f);
    step(4);
    finger->down(300, 250);
    step();
    // Read one frame after the finger went down. The animation had most of its half second left,
    // so an unchanged offset ten frames later shows that the touch stopped it.
    const float held = view->getContentOffset().y;
    step(10);
    EXPECT_EQ(view->getContentOffset().y, held);
    finger->up(300, 250);

    // Both axes: a fling that has died down stops telling the delegate.
    XSuperScrollView* free = list(en_SuperScrollview_Direction_Both, 0, engine::Size());
    free->setContentSize(engine::Size(2000, 2000));
    free->setContentOffset(engine::Point(-500, -500));
    CountingDelegate both;
    free->setDelegate(&both);
    free->scrollWithSpeed(10);
    stepSeconds(3);
    // The first count is taken after the fling has had time to stop. A view that went on reporting
    // without moving would raise it in the next 30 frames.
    const int settled = both.scrolls;
    step(30);
    EXPECT_EQ(both.scrolls, settled);

    // Pausing stops the actions of the container's windows; resuming lets them go on.
    items[0]->runAction(engine::MoveBy::create(1.0f, engine::Point(100, 0)));
    const float x = items[0]->getPositionX();
    view->pause(nullptr);
    stepSeconds(0.5f);
    EXPECT_EQ(items[0]->getPositionX(), x);
    view->resume(nullptr);
    stepSeconds(0.5f);
    EXPECT_GT(items[0]->getPositionX(), x);
}

TEST_F(ScrollViewTest, WindowsRemovedDuringADragAreForgotten) {
    XSuperScrollView* view = list(en_SuperScrollview_Direction_V, 40, engine::Size(400, 50));
    view->gotoTop();
    finger->down(300, 360);
    step();
    finger->move(300, 340);
    step();
    // The finger went down on this item, so the view may still have it down as the window being
    // touched. The next move has to work without it.
    view->getContainer()->removeChild(items[0], true);
    finger->move(300, 300);
    step();
    // The whole list goes while the finger is still down, so the remaining move and the release
    // find no windows at all. The pointers in items must not be used after this.
    view->getContainer()->removeAllChildrenWithCleanup(true);
    finger->move(300, 250);
    step();
    finger->up(300, 250);
    stepSeconds(1);
    EXPECT_FALSE(view->isDragging());
    EXPECT_EQ(view->touchCount(), 0u);
    // A container taken away altogether.
    view->setContainer(nullptr);
    drag(300, 250, 300, 150, 4);
    view->scrollWithSpeed(10);
    view->gotoTop();
    view->relocateContainer(true);
    step(5);
    EXPECT_EQ(view->getContainer(), nullptr);
}

TEST_F(ScrollViewTest, UnusableValuesAreRefusedOnce) {
    XSuperScrollView* view = list(en_SuperScrollview_Direction_V, 5, engine::Size(400, 50));
    {
        LogCapture log;
        view->setViewSize(engine::Size(-10, 300));
        view->setViewSize(engine::Size(NAN, 300));
        view->setScrollValue(0);
        view->addNodeToContainer(items[0]);  // already in the list
        EXPECT_EQ(log.count("already has a parent"), 1);
        EXPECT_EQ(view->getContainer()->getChildrenCount(), 5u);
        view->setDirection(static_cast<en_SuperScrollview_Direction>(7));
        EXPECT_EQ(log.count("refused"), 3);
        EXPECT_EQ(log.count("taken as both axes"), 1);
        for (const CapturedLine& line : log.lines()) {
            EXPECT_EQ(line.tag, "containers") << line.text;
            EXPECT_EQ(line.text.rfind("scroll view ", 0), 0u) << line.text;
        }
    }
    EXPECT_EQ(view->getViewSize().width, 400);
    EXPECT_EQ(view->getDirection(), en_SuperScrollview_Direction_Both);
    EXPECT_EQ(view->getScrollValue(), 1);

    // A zero view and a cell space larger than the view: everything still ends.
    XSuperScrollView* zero = list(en_SuperScrollview_Direction_V, 3, engine::Size(10, 10));
    zero->setViewSize(engine::Size(0, 0));
    zero->setCellSpace(5000);
    zero->addNodeToContainer(item(10, 10));
    zero->scrollWithSpeed(40);
    zero->setZoomScale(2.0f);
    stepSeconds(2);
    EXPECT_FALSE(zero->isNodeVisible(items.back()));
    EXPECT_EQ(zero->getZoomScale(), 1.0f);
}

// Clipping and culling as drawn by the headless renderer, at phone-like frame sizes.
class ScrollViewDrawTest : public RenderFixture, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    ScrollViewDrawTest() : RenderFixture(GetParam().first, GetParam().second) {}
    void SetUp() override {
        RenderFixture::SetUp();
        red = scratchDir() + "red.png";
        ASSERT_TRUE(writePng(red, 20, 20, [](int, int) { return engine::Color4B(255, 0, 0, 255); }));
    }
    // A 200 x 100 view at (100, 100) in the scene.
    XSuperScrollView* view() {
        XSuperScrollView* v = XSuperScrollView::create();
        scene()->addChild(v);
        v->setPosition(100, 100);
        v->setViewSize(engine::Size(200, 100));
        return v;
    }
    // A 200 x 20 row filled with the red picture.
    XWindow* redRow() {
        auto* holder = XWindow::create();
        holder->setContentSize(engine::Size(200, 20));
        engine::Sprite* picture = engine::Sprite::create(red);
        picture->setScaleX(10);
        picture->setPosition(100, 10);
        holder->addChild(picture);
        return holder;
    }
    std::string red;  // 20 x 20 red picture
};

TEST_P(ScrollViewDrawTest, DrawsOnlyInsideTheViewAndSkipsWhatIsOutside) {
    XSuperScrollView* view = this->view();
    view->setDirection(en_SuperScrollview_Direction_V);
    for (int i = 0; i < 50; ++i) view->addNodeToContainer(redRow());
    view->gotoTop();
    view->setContentOffset(view->getContentOffset() + engine::Point(0, 10));  // rows cut at both edges
    step();
    const auto isRed = [](const engine::Color4B& c) { return c.r > 200 && c.g < 50 && c.b < 50; };
    int x0, y0, x1, y1;
    ASSERT_TRUE(pixelBounds(isRed, &x0, &y0, &x1, &y1));
    const float sx = frameWidth() / 1280.0f, sy = frameHeight() / 720.0f;
    EXPECT_NEAR(x0, 100 * sx, 1);
    EXPECT_NEAR(x1 + 1, 300 * sx, 1);
    EXPECT_NEAR(y0, frameHeight() - 200 * sy, 1);
    EXPECT_NEAR(y1 + 1, frameHeight() - 100 * sy, 1);
    // Six rows reach into the 100-unit view; the other 44 are never drawn.
    EXPECT_EQ(renderer()->getStats().quads, 6u);
    view->setClippingToBounds(false);
    step();
    EXPECT_EQ(renderer()->getStats().quads, 50u);
}

// A long list is laid out once and its visible rows are found by position; rows moved by hand,
// added to the container directly or shown out of order are still drawn where they are.
TEST_P(ScrollViewDrawTest, LongListsDrawTheRowsWhereverTheyAre) {
    XSuperScrollView* view = this->view();
    view->setDirection(en_SuperScrollview_Direction_V);
    view->setCellSpace(5);
    std::vector<XWindow*> rows;
    const auto row = [this]() { return redRow(); };
    for (int i = 0; i < 500; ++i) {
        rows.push_back(row());
        view->addNodeToContainer(rows.back());
        if (i == 250) {
            // A window put into the container by hand moves with the rows appended after it.
            XWindow* loose = row();
            loose->setPosition(0, 7);
            view->getContainer()->addChild(loose);
            rows.push_back(loose);
        }
    }
    // As if every append had moved the rows before it: row i sits (500 - 1 - i) cells up.
    EXPECT_EQ(view->getContentSize().height, 500 * 25);
    EXPECT_EQ(rows.front()->getPositionY(), 499 * 25);
    EXPECT_EQ(rows[250]->getPositionY(), 249 * 25);
    EXPECT_EQ(rows[251]->getPositionY(), 7 + 249 * 25);
    EXPECT_EQ(rows.back()->getPositionY(), 0);
    EXPECT_EQ(rows.back()->getTag(), 499);  // the window added by hand has no tag to count

    view->setContentOffset(engine::Point(0, -100 * 25 - 10));  // rows cut at both edges
    step();
    EXPECT_EQ(renderer()->getStats().quads, 5u);
    // A far row moved into the view by hand.
    rows[3]->setPosition(0, 100 * 25 + 40);
    step();
    EXPECT_EQ(renderer()->getStats().quads, 6u);
    rows[3]->setVisible(false);
    step();
    EXPECT_EQ(renderer()->getStats().quads, 5u);
    // Appends continue the list below the last row.
    XWindow* last = row();
    view->addNodeToContainer(last);
    EXPECT_EQ(view->getContentSize().height, 501 * 25);
    EXPECT_EQ(last->getPositionY(), 0);
    EXPECT_EQ(rows.back()->getPositionY(), 25);
    EXPECT_EQ(last->getTag(), 500);
    view->setContentOffset(engine::Point(0, 0));
    step();
    EXPECT_EQ(renderer()->getStats().quads, 5u);
}

TEST_P(ScrollViewDrawTest, PicturesStickingIntoTheViewAreDrawn) {
    XSuperScrollView* view = this->view();
    auto* holder = XWindow::create();
    holder->setContentSize(engine::Size(200, 20));
    view->getContainer()->addChild(holder);
    holder->setPosition(0, -40);  // below the view
    engine::Sprite* picture = engine::Sprite::create(red);
    picture->setScaleY(3);  // 60 high: reaches 20 units into the view
    picture->setPosition(100, 30);
    holder->addChild(picture);
    step();
    EXPECT_EQ(renderer()->getStats().quads, 1u);
    EXPECT_EQ(pixelAtDesign(200, 110).r, 255);
    EXPECT_EQ(pixelAtDesign(200, 95).r, 0) << "clipped below the view";
}

INSTANTIATE_TEST_SUITE_P(Frames, ScrollViewDrawTest,
                         ::testing::Values(std::make_pair(1280, 720), std::make_pair(1920, 1080),
                                           std::make_pair(800, 480), std::make_pair(2340, 1080)),
                         [](const ::testing::TestParamInfo<std::pair<int, int>>& info) {
                             // The suffix is built with an x between the numbers because
                             // GoogleTest accepts only letters, digits and underscores in it, and
                             // each one must be unique.
                             std::ostringstream name;
                             name << info.param.first << "x" << info.param.second;
                             return name.str();
                         });

}  // namespace
