// The window base: hit-testing and transparency, the touch handling of a plain window, the active
// child, children lookups, the background image and the script handler entries.
#include <gtest/gtest.h>

#include "GameClient/ui/CMyScriptHandlerEntry.h"
#include "GameClient/ui/CMyTouchScriptHandlerEntry.h"
#include "GameClient/ui/XContainer.h"
#include "GameClient/ui/XWindow.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/input/Touch.h"
#include "engine/platform/Director.h"
#include "engine/scene/Sprite.h"
#include "support/DirectorFixture.h"
#include "ui/UiTestSupport.h"

namespace {

class WindowTest : public DirectorFixture {
protected:
    void SetUp() override {
        DirectorFixture::SetUp();
        useUiResources();
        root = XWindow::create();
        root->retain();
        root->SetWindowPos(engine::Rect(0, 0, 400, 400));
        touch = new engine::Touch();
    }
    void TearDown() override {
        touch->release();
        root->release();
        engine::AutoreleasePool::instance().drain();
        DirectorFixture::TearDown();
    }
    // Puts the touch at a scene point (the root sits at the scene's origin).
    engine::Touch* at(float x, float y) {
        const engine::Point view = director().convertToUI(engine::Point(x, y));
        touch->setTouchInfo(1, view.x, view.y);
        return touch;
    }

    XWindow* root = nullptr;
    engine::Touch* touch = nullptr;
};

TEST_F(WindowTest, HitTestingPicksTheTopmostEnabledVisibleOpaqueChild) {
    RecordingWindow* low = RecordingWindow::create(root, 1, engine::Rect(0, 0, 100, 100));
    RecordingWindow* high = RecordingWindow::create(root, 2, engine::Rect(50, 50, 100, 100));
    RecordingWindow* disabled = RecordingWindow::create(root, 3, engine::Rect(200, 0, 100, 100));
    RecordingWindow* under = RecordingWindow::create(root, 4, engine::Rect(200, 200, 100, 100));
    RecordingWindow* hidden = RecordingWindow::create(root, 5, engine::Rect(200, 200, 100, 100));
    RecordingWindow* glass = RecordingWindow::create(root, 6, engine::Rect(250, 250, 100, 100));
    RecordingWindow* pane = RecordingWindow::create(root, 7, engine::Rect(0, 300, 100, 100));
    RecordingWindow* paneChild = RecordingWindow::create(pane, 71, engine::Rect(0, 0, 20, 20));
    // A node that is not a window lies over everything and is never hit.
    root->addChild(engine::Sprite::create("img/red40x20.png"), 10, 99);
    disabled->SetWndTraits(XWT_ENABLED, 0);
    hidden->setVisible(false);
    glass->setTrans(true);
    pane->setTrans(true);
    (void)low;
    (void)high;
    (void)under;
    (void)paneChild;

    struct Case {
        float x, y;
        int expected;  // -1: none
    } cases[] = {
        {10, 10, 1},                    // only the lower window
        {75, 75, 2},                    // both overlap: the later child is on top
        {100, 100, 2},                  // edges belong to the window
        {150, 150, 2},                  // the far corner of the upper one
        {151, 151, -1}, {250, 50, -1},  // a disabled window is never hit
        {220, 220, 4},                  // the hidden one on top is passed over
        {300, 300, 4},                  // see-through without children: the window below is hit
        {10, 310, 7},   // see-through, but a child is under the point: the see-through window is hit
        {50, 350, -1},  // see-through with no child under the point
    };
    for (const Case& c : cases) {
        XWindow* hit = root->GetChildWindowFromPoint(engine::Point(c.x, c.y));
        EXPECT_EQ(hit ? hit->getTag() : -1, c.expected) << "at (" << c.x << ", " << c.y << ")";
    }
}

TEST_F(WindowTest, TransparencyFollowsTheChildUnderThePoint) {
    root->setTrans(true);
    RecordingWindow* opaque = RecordingWindow::create(root, 1, engine::Rect(0, 0, 50, 50));
    RecordingWindow* glass = RecordingWindow::create(root, 2, engine::Rect(100, 0, 50, 50));
    glass->setTrans(true);
    (void)opaque;
    EXPECT_FALSE(root->IsTransparent(engine::Point(10, 10)));
    EXPECT_TRUE(root->IsTransparent(engine::Point(120, 10)));
    EXPECT_TRUE(root->IsTransparent(engine::Point(300, 300)));
    root->setTrans(false);
    EXPECT_FALSE(root->IsTransparent(engine::Point(300, 300)));
}

TEST_F(WindowTest, AFingerSlidingOffAChildEndsItsPartOfTheGesture) {
    RecordingWindow* child = RecordingWindow::create(root, 1, engine::Rect(0, 0, 100, 100));
    RecordingWindow* target = RecordingWindow::create(nullptr, 50, engine::Rect());
    target->retain();
    root->SetClickHandler(target, xwindow_click_selector(RecordingWindow::onClick));

    EXPECT_TRUE(root->OnTouchBegan(at(10, 10), nullptr));
    EXPECT_EQ(root->GetActiveWindow(), child);
    EXPECT_FALSE(root->OnTouchMove(at(20, 20), nullptr));
    EXPECT_FALSE(root->OnTouchMove(at(300, 300), nullptr));  // off the child: one last move
    EXPECT_EQ(root->GetActiveWindow(), nullptr);
    root->OnTouchMove(at(310, 310), nullptr);
    EXPECT_TRUE(root->OnTouchEnded(at(310, 310), nullptr));

    EXPECT_EQ(child->counts, (TouchCounts{1, 2, 0, 0}));
    // The parent's own tap still runs its click target.
    EXPECT_EQ(target->clicks, std::vector<int>({root->getTag()}));
    target->release();
}

TEST_F(WindowTest, TouchesWithoutAChildAreClaimedByTheWindowItself) {
    EXPECT_TRUE(root->OnTouchBegan(at(10, 10), nullptr));
    EXPECT_EQ(root->GetActiveWindow(), nullptr);
    root->SetWndTraits(XWT_ENABLED, 0);
    EXPECT_FALSE(root->OnTouchBegan(at(10, 10), nullptr));
}

TEST_F(WindowTest, ADisabledWindowEndsAndCancelsAtOnce) {
    RecordingWindow* child = RecordingWindow::create(root, 1, engine::Rect(0, 0, 100, 100));
    RecordingWindow* target = RecordingWindow::create(nullptr, 50, engine::Rect());
    target->retain();
    root->SetClickHandler(target, xwindow_click_selector(RecordingWindow::onClick));
    root->OnTouchBegan(at(10, 10), nullptr);
    root->SetWndTraits(XWT_ENABLED, 0);
    EXPECT_TRUE(root->OnTouchEnded(at(10, 10), nullptr));
    EXPECT_TRUE(root->OnTouchCancelled(at(10, 10), nullptr));
    EXPECT_EQ(child->counts, (TouchCounts{1, 0, 0, 0}));
    EXPECT_TRUE(target->clicks.empty());
    target->release();
}

TEST_F(WindowTest, ClickTargetTakesTheTapButNeverACancel) {
    RecordingWindow* child = RecordingWindow::create(root, 1, engine::Rect(0, 0, 100, 100));
    RecordingWindow* target = RecordingWindow::create(nullptr, 50, engine::Rect());
    target->retain();
    root->SetClickHandler(target, xwindow_click_selector(RecordingWindow::onClick));

    root->OnTouchBegan(at(10, 10), nullptr);
    root->OnTouchEnded(at(10, 10), nullptr);
    // With a click target nothing else happens on a tap: the child is not told.
    EXPECT_EQ(child->counts.ended, 0);
    EXPECT_EQ(target->clicks.size(), 1u);

    // A cancelled gesture (a list dragged and released over the window) clicks nothing.
    root->OnTouchBegan(at(10, 10), nullptr);
    root->OnTouchCancelled(at(10, 10), nullptr);
    EXPECT_EQ(child->counts.cancelled, 1);
    EXPECT_EQ(target->clicks.size(), 1u);

    // Without a click target the tap goes on to the active child.
    root->SetClickHandler(nullptr, nullptr);
    root->OnTouchBegan(at(10, 10), nullptr);
    root->OnTouchEnded(at(10, 10), nullptr);
    EXPECT_EQ(child->counts.ended, 1);
    target->release();
}

TEST_F(WindowTest, SetActiveWindowAcceptsOnlyDirectChildren) {
    RecordingWindow* a = RecordingWindow::create(root, 1, engine::Rect(0, 0, 10, 10));
    RecordingWindow* b = RecordingWindow::create(root, 2, engine::Rect(0, 0, 10, 10));
    RecordingWindow* grandchild = RecordingWindow::create(a, 11, engine::Rect(0, 0, 5, 5));

    EXPECT_EQ(root->SetActiveWindow(a), nullptr);
    EXPECT_EQ(a->activations, std::vector<int>({1}));
    EXPECT_TRUE(a->IsActive());
    EXPECT_EQ(root->SetActiveWindow(a), a);  // the same: nothing happens
    EXPECT_EQ(a->activations.size(), 1u);
    EXPECT_EQ(root->SetActiveWindow(grandchild), a);  // not a child: nothing happens
    EXPECT_EQ(root->GetActiveWindow(), a);
    EXPECT_EQ(root->SetActiveWindow(b), a);  // the previous one is not told
    EXPECT_EQ(a->activations.size(), 1u);
    EXPECT_EQ(b->activations, std::vector<int>({1}));
    EXPECT_EQ(root->SetActiveWindow(nullptr), b);
    EXPECT_EQ(root->GetActiveWindow(), nullptr);

    // A removed active child is forgotten rather than left dangling.
    root->SetActiveWindow(a);
    root->removeChild(a, true);
    EXPECT_EQ(root->GetActiveWindow(), nullptr);
}

TEST_F(WindowTest, ChildLookupsSeeDirectChildWindowsOnly) {
    RecordingWindow* a = RecordingWindow::create(root, 1, engine::Rect());
    RecordingWindow* grandchild = RecordingWindow::create(a, 2, engine::Rect());
    root->addChild(engine::Node::create(), 0, 3);
    RecordingWindow* third = RecordingWindow::create(root, 3, engine::Rect());

    EXPECT_EQ(root->FindWindowByID(1), a);
    EXPECT_EQ(root->FindWindowByID(2), nullptr);  // grandchildren are not searched
    EXPECT_EQ(root->FindWindowByID(3), third);    // the first child with the tag that is a window
    EXPECT_EQ(root->FindWindow(a), 1);
    EXPECT_EQ(root->FindWindow(grandchild), -1);
    EXPECT_EQ(root->FindWindow(nullptr), -1);
    EXPECT_EQ(grandchild->FindWindow(a), -1);
}

TEST_F(WindowTest, BackgroundImageRules) {
    engine::Sprite* red = engine::Sprite::create("img/red40x20.png");
    engine::Sprite* blue = engine::Sprite::create("img/blue64x32.png");
    ASSERT_TRUE(red && blue);
    XWindow* window = XWindow::create();
    root->addChild(window);

    EXPECT_EQ(window->SetBackGroundBitmap(red), red);
    EXPECT_EQ(red->getParent(), window);
    EXPECT_EQ(red->getPosition(), engine::Point(20, 10));
    EXPECT_EQ(window->SetBackGroundBitmap(red), nullptr);  // already the image
    EXPECT_EQ(window->SetBackGroundBitmap(nullptr), red);  // never removed this way
    EXPECT_EQ(window->GetBackGroundBitmap(), red);
    red->retain();
    EXPECT_EQ(window->SetBackGroundBitmap(blue), blue);
    EXPECT_EQ(red->getParent(), nullptr);  // the old image left the window
    red->release();
    EXPECT_EQ(blue->getPosition(), engine::Point(32, 16));

    window->setAnchorPoint(engine::Point(0.5f, 0.5f));
    window->SetWindowPos(engine::Rect(100, 50, 64, 32));
    EXPECT_EQ(window->getPosition(), engine::Point(100, 50));
    EXPECT_EQ(window->getContentSize(), engine::Size(64, 32));
    EXPECT_EQ(window->GetWindowRect(), engine::Rect(68, 34, 64, 32));
}

TEST_F(WindowTest, ConstructionDefaults) {
    XWindow* plain = XWindow::create();
    EXPECT_TRUE(plain->IsEnabled());
    EXPECT_EQ(plain->GetWindowType(), WT_WINDOW);
    EXPECT_FALSE(plain->IsMainWindow());
    EXPECT_STREQ(plain->GetWindowText(), "");
    plain->SetWindowText("caption");
    plain->SetWindowText(nullptr);
    EXPECT_STREQ(plain->GetWindowText(), "caption");

    auto* child = new XWindow(root);
    EXPECT_EQ(child->getParent(), root);
    EXPECT_EQ(child->GetWndTraits(), 0u);  // made under a parent: no trait, disabled
    child->release();

    XContainer* container = XContainer::create();
    EXPECT_EQ(container->GetWindowType(), WT_WINDOW);
    container->SetWindowPos(engine::Rect(10, 10, 20, 20));
    root->addChild(container);
    EXPECT_TRUE(container->isInternal(engine::Point(30, 30)));  // edges inside
    EXPECT_FALSE(container->isInternal(engine::Point(31, 30)));
}

TEST_F(WindowTest, HandlerEntriesShareOneCounter) {
    CMyScriptHandlerEntry* first = CMyScriptHandlerEntry::create(0);
    CMyTouchScriptHandlerEntry* second = CMyTouchScriptHandlerEntry::create(0, true, -5, true);
    CMyScriptHandlerEntry* third = CMyScriptHandlerEntry::create(0);
    EXPECT_GE(first->getEntryId(), 1);
    EXPECT_EQ(second->getEntryId(), first->getEntryId() + 1);
    EXPECT_EQ(third->getEntryId(), second->getEntryId() + 1);
    EXPECT_TRUE(second->isMultiTouches());
    EXPECT_EQ(second->getPriority(), -5);
    EXPECT_TRUE(second->getSwallowsTouches());
}

}  // namespace
