// XStaticBitmap anchors and images, XGrade item placement, XScissorArea's pixel box at phone frame
// sizes, and XImgLabel's selection by touch.
#include <gtest/gtest.h>

#include "GameClient/ui/XGrade.h"
#include "GameClient/ui/XImgLabel.h"
#include "GameClient/ui/XScissorArea.h"
#include "GameClient/ui/XStaticBitmap.h"
#include "engine/math/AffineTransform.h"
#include "engine/scene/Sprite.h"
#include "support/LogCapture.h"
#include "ui/WidgetTestSupport.h"

namespace {

using engine::Point;
using engine::Rect;
using engine::Sprite;

// Tests here build widgets directly in C++ and read back sprite positions, parents and state, so
// no rendered pixels are compared. Rejected calls are checked through state that did not change
// and, in the later tests, through message counts in a LogCapture, which must be constructed
// before the calls it counts.
class SmallWidgetsTest : public WidgetFixture {};

TEST_F(SmallWidgetsTest, PictureAnchors) {
    // The expected centre is (2 * anchor - 1) times half the image size. On the 40-wide axis an
    // anchor of 1 gives 20, 0 gives -20 and 0.5 gives 0.
    struct Case {
        float ax, ay;
        Point centre;  // of the 40 x 20 image, relative to the window origin
    } cases[] = {{0.5f, 0.5f, {0, 0}}, {1, 1, {20, 10}}, {0.5f, 1, {0, 10}}, {0, 0, {-20, -10}}};
    for (const Case& c : cases) {
        XStaticBitmap* bitmap = new XStaticBitmap("img/pic.png");
        bitmap->autorelease();
        bitmap->setAnchorPoint(c.ax, c.ay);
        ASSERT_NE(bitmap->getSprite(), nullptr);
        EXPECT_EQ(bitmap->getSprite()->getPosition(), c.centre) << c.ax << "," << c.ay;
    }
    XStaticBitmap* bitmap = XStaticBitmap::create();
    EXPECT_EQ(bitmap->getImageAnchor(), Point(1, 1));
    bitmap->setImage("img/pic.png");
    EXPECT_EQ(bitmap->getSprite()->getPosition(), Point(20, 10));  // the stored anchor applied again
    // Mode 2 centres both axes. Mode 1, further down, centres x only and sets the anchor's y to 1,
    // which gives (0, 10).
    bitmap->setMiddleXY(2);
    EXPECT_EQ(bitmap->getSprite()->getPosition(), Point(0, 0));
    bitmap->setMiddleXY(3);  // nothing
    EXPECT_EQ(bitmap->getImageAnchor(), Point(0.5f, 0.5f));
    bitmap->setMiddleXY(1);
    EXPECT_EQ(bitmap->getSprite()->getPosition(), Point(0, 10));
    bitmap->setLeft();
    EXPECT_EQ(bitmap->getImageAnchor(), Point(1, 1));
    bitmap->setFlipX(true);
    EXPECT_TRUE(bitmap->getSprite()->isFlipX());
    {
        LogCapture log;
        bitmap->setImage("img/missing.png");  // does not load: the picture stays
    }
    ASSERT_NE(bitmap->getSprite(), nullptr);
    bitmap->setImage("");
    EXPECT_EQ(bitmap->getSprite(), nullptr);
    EXPECT_EQ(bitmap->getChildrenCount(), 0u);
    bitmap->setFlipX(true);  // no image: nothing
    EXPECT_EQ(bitmap->GetWindowType(), WT_STATICBITMAP);
}

TEST_F(SmallWidgetsTest, RatingRowPlacesItemsAfterOneStep) {
    XGrade* grade = XGrade::create();
    ASSERT_TRUE(grade->SetGradeImages("img/star_full.png", "img/star_empty.png"));
    grade->SetGrade(3);
    const std::vector<Sprite*>& items = grade->GetItems();
    ASSERT_EQ(items.size(), 5u);
    // Serves as the reference for "full": textures are compared by pointer, so the check relies on
    // both loads of this path sharing one texture object.
    Sprite* full = Sprite::create("img/star_full.png");
    for (int i = 0; i < 5; ++i) {
        // The centres lie at x 60, 120, 180, 240 and 300. Scaling by 2.5 makes a 20-unit star 50
        // wide, so neighbours are 10 apart.
        EXPECT_EQ(items[i]->getPosition(), Point(60.0f * (i + 1), 25)) << i;
        EXPECT_FLOAT_EQ(items[i]->getScaleX(), 50.0f / 20) << i;
        EXPECT_FLOAT_EQ(items[i]->getScaleY(), 50.0f / 20) << i;
        EXPECT_EQ(items[i]->getTexture() == full->getTexture(), i < 3) << i;
        EXPECT_EQ(items[i]->getParent(), grade);
    }
    grade->SetMaxGrade(2);
    grade->SetGrade(0);
    EXPECT_EQ(grade->GetItems().size(), 2u);
    EXPECT_EQ(grade->getChildrenCount(), 2u);
    grade->Remove();
    EXPECT_EQ(grade->getChildrenCount(), 0u);

    LogCapture log;
    // Neither limit is accepted, so the maximum of 2 set earlier must survive both calls and the
    // Remove() before them.
    grade->SetMaxGrade(1000000);
    grade->SetMaxGrade(-1);
    EXPECT_EQ(grade->GetMaxGrade(), 2);
    EXPECT_FALSE(grade->SetGradeImages("img/star_full.png", "img/missing.png"));
    XGrade* bare = XGrade::create();
    bare->SetGrade(2);  // no templates: nothing drawn
    EXPECT_TRUE(bare->GetItems().empty());
    EXPECT_EQ(log.count("refused"), 3);
    EXPECT_EQ(log.count("no full image"), 1);
}

class ScissorTest : public WidgetFixture {
protected:
    ScissorTest() : WidgetFixture(1920, 1080) {}
};

TEST_F(ScissorTest, TheClipBoxIsInFramePixels) {
    XScissorArea* area = XScissorArea::create();
    area->SetWindowPos(Rect(100, 50, 200, 100));
    EXPECT_EQ(area->GetScissorRect(), Rect(100, 50, 200, 100));
    // The 1920 x 1080 frame gives a scale of 1.5, so (100, 50, 200, 100) becomes (150, 75, 300,
    // 150). A translation is applied before scaling: x is (100 + 10) * 1.5 = 165 and y is (50 +
    // 20) * 1.5 = 105.
    EXPECT_EQ(area->ScissorBoxInPixels(engine::AffineTransform::identity()), Rect(150, 75, 300, 150));
    EXPECT_EQ(area->ScissorBoxInPixels(engine::AffineTransform::translation(10, 20)),
              Rect(165, 105, 300, 150));
    area->SetScissorPoint(Point(1, 1));
    area->SetScissorSize(engine::Size(3, 3));
    // Origin and size are cut separately: 1 * 1.5 = 1.5 becomes 1, and 3 * 1.5 = 4.5 becomes 4.
    EXPECT_EQ(area->ScissorBoxInPixels(engine::AffineTransform::identity()), Rect(1, 1, 4, 4));  // truncated
}

TEST_F(SmallWidgetsTest, ImageLabelSelectionFollowsTheFinger) {
    XWindow* parent = XWindow::create();
    parent->setPosition(100, 100);  // the label's rectangle is in the parent's coordinates
    XImgLabel* label = XImgLabel::create();
    parent->addChild(label);
    label->SetWindowPos(Rect(0, 0, 120, 40));
    label->SetBitmapNormal(Sprite::create("img/up.png"));
    label->SetBitmapSelect(Sprite::create("img/down.png"));
    label->SetBitmapThing(Sprite::create("img/star_full.png"));
    label->SetWindowText("Pick");
    label->SetImgLabelState(0);
    EXPECT_EQ(label->getChildrenCount(), 3u);  // normal image, icon, caption
    EXPECT_EQ(label->GetBitmapThing()->getPosition(), Point(60, 20));

    // With the parent at (100, 100) this is (10, 10) inside the 120 x 40 label. The later (150,
    // 120) maps to (50, 20), still inside, and (300, 300) to (200, 200), outside.
    label->OnTouchBegan(at(110, 110), nullptr);
    EXPECT_EQ(label->GetImgLabelState(), 1);
    EXPECT_EQ(label->GetBitmapSelect()->getParent(), label);
    // The two pictures are swapped rather than stacked: the unselected one is detached, yet the
    // label can still return it.
    EXPECT_EQ(label->GetBitmapNormal()->getParent(), nullptr);
    label->OnTouchMove(at(150, 120), nullptr);  // still inside
    EXPECT_EQ(label->GetImgLabelState(), 1);
    label->OnTouchEnded(at(150, 120), nullptr);
    EXPECT_EQ(label->GetImgLabelState(), 1);  // a tapped label stays selected

    // This press starts on a label that is already selected, so leaving it clears the earlier
    // selection too.
    label->OnTouchBegan(at(110, 110), nullptr);
    label->OnTouchMove(at(300, 300), nullptr);  // the finger leaves
    EXPECT_EQ(label->GetImgLabelState(), 0);
    EXPECT_STREQ(label->GetWindowText(), "Pick");
    LogCapture log;
    label->SetImgLabelState(2);
    EXPECT_EQ(log.count("refused"), 1);
}

}  // namespace
