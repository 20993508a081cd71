// The page view: pages and dots from the container's width, swipes in both directions with the
// constant-speed slide, the ends, gotoPage, refused touches during a slide, hidden dots, dot images,
// and views too small to page.
#include <gtest/gtest.h>

#include "GameClient/containers/XPage.h"
#include "containers/ContainerTestSupport.h"
#include "engine/input/Touch.h"
#include "engine/resources/Texture2D.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "support/LogCapture.h"

namespace {

// Drives page views through swipes, direct calls and hand-made touches, and checks the page
// number, the content offset and the dots after a counted number of frames. pages() builds a view
// and fills it with sheets, and swipe() plays a finger drag over it. Page n rests at an offset of
// -(n - 1) times the view width, so page 3 of a 640 wide view is at -1280. The frame counts
// matter, because a slide changes the page number only when it ends.
class PageTest : public ContainerFixture {
protected:
    // A horizontal page view at (100, 100) showing 640 x 300 whose container is `width` wide, made
    // of windows 640 wide side by side.
    XPage* pages(float width, float viewWidth = 640) {
        XPage* page = XPage::create();
        screen->addChild(page, 0, 9);
        page->SetWindowPos(engine::Rect(100, 100, viewWidth, 300));
        page->setViewSize(engine::Size(viewWidth, 300));
        page->setDirection(en_Page_Direction_H);
        // The last sheet takes what is left of the width. For 1600 in a 640 view the sheets are
        // 640, 640 and 320 wide at x 0, 640 and 1280, with ids 0, 1 and 2.
        for (float x = 0; x < width; x += viewWidth) {
            RecordingWindow* sheet =
                item(std::min(viewWidth, width - x), 300, static_cast<int>(x / viewWidth));
            page->addChild(sheet);
            sheet->setPosition(x, 0);
            // The list grows with each call to pages(), so a test that builds several views has to
            // clear it first if it wants index 0 to mean the newest view's first sheet.
            sheets.push_back(sheet);
        }
        // The sheets have to be in place before this call, since pages and dots are worked out
        // here and not as children are added.
        page->UpdateContenSize();
        return page;
    }
    engine::Texture2D* texture(const char* file) { return engine::TextureCache::instance().addImage(file); }
    // A swipe of five 20-unit moves starting at x, to the left (dx < 0) or the right.
    void swipe(float x, float dx) { drag(x, 250, x + 5 * dx, 250, 5); }

    std::vector<RecordingWindow*> sheets;
};

TEST_F(PageTest, PagesAndDotsFollowTheContainerWidth) {
    struct Case {
        float width;
        int pages;
        float contentWidth;
        // A partly filled last page counts as a whole one: 1600 / 640 is 2.5, which gives 3 pages
        // and a content width of 3 x 640 = 1920. A single page gets no dots.
        size_t dots;
    } cases[] = {{1920, 3, 1920, 3}, {1600, 3, 1920, 3}, {640, 1, 640, 0}, {300, 1, 640, 0}};
    for (const Case& c : cases) {
        sheets.clear();
        XPage* page = pages(c.width);
        EXPECT_EQ(page->getMaxPage(), c.pages) << c.width;
        EXPECT_EQ(page->getCurrPage(), 1);
        EXPECT_EQ(page->getContentSize().width, c.contentWidth) << c.width;
        ASSERT_EQ(page->getDots().size(), c.dots) << c.width;
        if (c.dots == 3) {
            // The positions fit dots 30 apart that are centred as a group: (640 - 3 x 30) / 2 =
            // 275 for the first, and 275 + 2 x 30 = 335 for the third.
            EXPECT_EQ(page->getDots()[0]->getPosition(), engine::Point(275, 0));
            EXPECT_EQ(page->getDots()[2]->getPosition(), engine::Point(335, 0));
            EXPECT_EQ(page->getDots()[0]->getTexture(), texture("common/radiocheck_btn.png"));
            EXPECT_EQ(page->getDots()[1]->getTexture(), texture("common/radio_btn.png"));
            EXPECT_EQ(page->getDots()[0]->getParent(), page) << "dots stay on the view";
        }
    }
}

TEST_F(PageTest, SwipesTurnPagesBothWays) {
    XPage* page = pages(1920);
    swipe(500, -20);
    EXPECT_EQ(page->getContentOffset().x, 0) << "the finger does not drag the content";
    // Ten frames of 50 make 500, still short of 0.8 x 640 = 512, so the slide is running and the
    // old page number stands.
    step(10);
    EXPECT_TRUE(page->isTurning());
    EXPECT_EQ(page->getCurrPage(), 1);
    step();  // 11 frames of 50 cover 550 >= 0.8 x 640
    EXPECT_FALSE(page->isTurning());
    EXPECT_EQ(page->getCurrPage(), 2);
    EXPECT_EQ(page->getContentOffset().x, -640);
    EXPECT_EQ(page->getDots()[1]->getTexture(), texture("common/radiocheck_btn.png"));
    EXPECT_EQ(page->getDots()[0]->getTexture(), texture("common/radio_btn.png"));

    swipe(500, -20);
    step(11);
    EXPECT_EQ(page->getCurrPage(), 3);
    EXPECT_EQ(page->getContentOffset().x, -1280);

    swipe(200, 20);
    step(11);
    EXPECT_EQ(page->getCurrPage(), 2);
    EXPECT_EQ(page->getContentOffset().x, -640);
    EXPECT_EQ(sheets[1]->counts.ended, 0) << "a swipe is no tap";
}

TEST_F(PageTest, SlowDragsAndTheEndsTurnNoPage) {
    XPage* page = pages(1920);
    // The drag covers 50 units in all, but at 5 a move against the 20 of a swipe it starts no
    // slide.
    drag(500, 250, 450, 250, 10);  // moves of 5
    step(2);
    EXPECT_FALSE(page->isTurning());
    EXPECT_EQ(page->getCurrPage(), 1);

    swipe(200, 20);  // right on the first page
    stepSeconds(0.5f);
    EXPECT_EQ(page->getCurrPage(), 1);
    EXPECT_EQ(page->getContentOffset().x, 0);

    page->gotoPage(3);
    // nextPage() is called directly here, with a negative speed for the way to higher pages, as in
    // a swipe to the left.
    page->nextPage(-50);  // past the end: straight back
    stepSeconds(0.5f);
    EXPECT_EQ(page->getCurrPage(), 3);
    EXPECT_EQ(page->getContentOffset().x, -1280);
}

TEST_F(PageTest, GotoPageTakesOnlyExistingPages) {
    XPage* page = pages(1920);
    for (int n : {0, 4, -1}) {
        page->gotoPage(n);
        EXPECT_EQ(page->getCurrPage(), 1) << n;
        EXPECT_EQ(page->getContentOffset().x, 0) << n;
    }
    page->gotoPage(3);
    EXPECT_EQ(page->getCurrPage(), 3);
    EXPECT_EQ(page->getContentOffset().x, -1280);
    EXPECT_EQ(page->getDots()[2]->getTexture(), texture("common/radiocheck_btn.png"));
    EXPECT_EQ(page->getDots()[0]->getTexture(), texture("common/radio_btn.png"));
}

TEST_F(PageTest, TouchesDuringASlideAreRefused) {
    XPage* page = pages(1920);
    page->nextPage(-50);
    // Two frames cover 100 of the 512 units needed, so the touch below meets a slide that is well
    // under way.
    step(2);
    ASSERT_TRUE(page->isTurning());
    engine::Touch* touch = new engine::Touch();
    const engine::Point view = director().convertToUI(engine::Point(300, 200));
    touch->setTouchInfo(1, view.x, view.y);
    // The view is called directly so that its return value can be checked. The sheets' counters
    // then show that the refused touch was not passed on to them either.
    EXPECT_FALSE(page->OnTouchBegan(touch, nullptr));
    EXPECT_EQ(sheets[0]->counts.began + sheets[1]->counts.began, 0);
    touch->release();
    // Nine more frames would finish the slide; the rest show that it stops at page 2.
    step(20);
    EXPECT_EQ(page->getCurrPage(), 2);

    // gotoPage during a slide ends the slide there.
    page->gotoPage(1);
    page->nextPage(-50);
    step(2);
    page->gotoPage(2);
    // If the old slide went on after gotoPage(2), these frames would carry the content on past
    // -640.
    step(20);
    EXPECT_EQ(page->getCurrPage(), 2);
    EXPECT_EQ(page->getContentOffset().x, -640);
}

TEST_F(PageTest, DotsCanBeHiddenAndRepainted) {
    XPage* hidden = XPage::create();
    screen->addChild(hidden);
    hidden->setViewSize(engine::Size(640, 300));
    // Hiding comes before UpdateContenSize(), so no dots are made at all. Further down, dots that
    // already exist are only made invisible and stay in the list.
    hidden->hidePagePoint(true);
    for (int i = 0; i < 3; ++i) {
        RecordingWindow* sheet = item(640, 300);
        hidden->addChild(sheet);
        sheet->setPosition(640.0f * i, 0);
    }
    hidden->UpdateContenSize();
    EXPECT_EQ(hidden->getMaxPage(), 3);
    EXPECT_TRUE(hidden->getDots().empty());

    XPage* page = pages(1920);
    page->setPointPic("img/star.png", "");
    EXPECT_EQ(page->getDots()[0]->getTexture(), texture("common/radiocheck_btn.png")) << "kept until rebuilt";
    page->UpdateContenSize();
    EXPECT_EQ(page->getDots()[0]->getTexture(), texture("img/star.png"));
    EXPECT_EQ(page->getDots()[1]->getTexture(), texture("common/radio_btn.png"));
    page->hidePagePoint(true);
    EXPECT_FALSE(page->getDots()[1]->isVisible());
}

TEST_F(PageTest, NarrowViewsSlideSlowerAndEmptyViewsHaveNoPages) {
    // 30 wide: the slide runs at 30 per frame, so one frame from page 2 reaches page 3 (at 50 it
    // would overshoot the end and bounce back).
    XPage* narrow = pages(90, 30);
    narrow->gotoPage(2);
    engine::Touch* touch = new engine::Touch();
    // One touch object with one id serves the whole gesture. Each call moves it and hands it back,
    // so the view sees a single finger going from 125 to 110.
    const auto at = [&](float x) {
        const engine::Point view = director().convertToUI(engine::Point(x, 200));
        touch->setTouchInfo(1, view.x, view.y);
        return touch;
    };
    // The view spans x 100 to 130, so both points lie inside it. Page 2 rests at -30 and page 3 at
    // -60: one frame of 30 lands on -60, while one of 50 would reach -80.
    narrow->OnTouchBegan(at(125), nullptr);
    narrow->OnTouchMove(at(110), nullptr);
    narrow->OnTouchEnded(at(110), nullptr);
    step(2);
    EXPECT_EQ(narrow->getCurrPage(), 3);
    touch->release();

    sheets.clear();
    XPage* empty = pages(0);
    EXPECT_EQ(empty->getMaxPage(), 0);
    empty->gotoPage(1);
    empty->nextPage(-50);
    XPage* zero = pages(640);
    // The sheet stays in the container while the view shrinks to nothing, so the page count has to
    // cope with a width of zero.
    zero->setViewSize(engine::Size(0, 0));
    zero->UpdateContenSize();
    EXPECT_EQ(zero->getMaxPage(), 0);
    zero->nextPage(-50);
    stepSeconds(1);
    EXPECT_FALSE(zero->isTurning());
}

}  // namespace
