// XRadios (choice modes, label order in rows and columns, removal) and XProgressbar (fill share,
// text, a maximum of 0).
#include <gtest/gtest.h>

#include "GameClient/containers/XProgressbar.h"
#include "GameClient/containers/XRadios.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Sprite.h"
#include "support/LogCapture.h"
#include "ui/WidgetTestSupport.h"

namespace {

using engine::Color3B;
using engine::Point;
using engine::Sprite;

// Checks the radio group and the progress bar through their own methods, with touches handed
// straight to OnTouchBegan and OnTouchEnded. The helpers radios() and bar() build ready widgets,
// and the tests compare sprites, labels and states with values worked out from image sizes and
// distances. For a radio, state 0 means selected and 1 unselected, and SetButtonState takes the
// state first and the index second. Each radio has two images and a label, and the number of a
// label's slot need not be that of its radio.
class RadiosTest : public WidgetFixture {
protected:
    // `count` radios with 20-point images, built in the documented order.
    XRadios* radios(int count, int direction, int distance, int chose = 0, int inDis = 0) {
        XRadios* r = XRadios::create();
        r->SetRadioNum(count);
        r->SetDirection(direction);
        r->SetDistance(distance);
        r->SetInDis(inDis);
        r->SetChoseState(chose);
        // Count, direction, distance and offset are set before the bitmaps, because the bitmap
        // setters build the images and labels from them.
        r->SetBitmapSelect(Sprite::create("img/radio_on.png"));
        r->SetBitmapUnSelect(Sprite::create("img/radio_off.png"));
        r->setSelectColor(Color3B(255, 0, 0));
        r->setUnSelectColor(Color3B(0, 0, 255));
        return r;
    }
    // Touches radio i's image (the group at the origin).
    void tap(XRadios* r, int i) {
        const Point p = r->getUnselectedSpr(i)->getPosition();
        // Five points in from the image's corner is well inside its 20 points.
        r->OnTouchBegan(at(p.x + 5, p.y + 5), nullptr);
        r->OnTouchEnded(at(p.x + 5, p.y + 5), nullptr);
    }
};

TEST_F(RadiosTest, SettersRefuseOutOfRangeValues) {
    XRadios* r = XRadios::create();
    LogCapture log;
    // A refused value leaves the old one in place. The limit for the count lies right here: 11 is
    // refused, while 10 is accepted further down.
    r->SetRadioNum(11);
    r->SetDistance(5);
    r->SetDirection(2);
    r->SetChoseState(-1);
    EXPECT_EQ(r->GetRadioNum(), 1);
    EXPECT_EQ(r->GetDistance(), 10);
    EXPECT_EQ(r->GetDirection(), 0);
    EXPECT_EQ(r->GetChoseState(), 0);
    EXPECT_EQ(log.count("refused"), 4);
    // Indexes outside the group.
    XRadios* three = radios(3, 1, 50);
    three->SetButtonState(0, 3);
    three->SetButtonState(0, -1);
    three->SetButtonState(2, 0);
    three->removeOfItem(5);
    three->SetText("x", 7);
    // Reads outside the group give neutral answers: an empty text, null, or state 1 for
    // unselected.
    EXPECT_STREQ(three->GetText(-1), "");
    EXPECT_EQ(three->getLabelTTF(3), nullptr);
    EXPECT_EQ(three->getSelectedSpr(-2), nullptr);
    EXPECT_EQ(three->GetButtonState(99), 1);
    // The log has been counting since the start of the test: the 4 refusals above and 3 more for
    // this group.
    EXPECT_EQ(log.count("refused"), 7);
    EXPECT_EQ(log.count("no radio 5"), 1);
    // Distances and offsets as large as a layout may give them.
    for (int direction : {0, 1}) {
        XRadios* far = XRadios::create();
        far->SetRadioNum(10);
        far->SetDirection(direction);
        far->SetDistance(2147483647);
        far->SetInDis(2147483647);
        far->SetInDisY(-2147483647);
        far->SetBitmapUnSelect(Sprite::create("img/radio_off.png"));
        // The farthest of ten radios is 9 * 2147483647, about 1.9e10, from the origin. That does
        // not fit an int, so the product must not be formed in one. It is radio 9 along x in a row
        // and radio 0 along y in a column; the sum of x and y covers both.
        EXPECT_GT(far->getUnselectedSpr(direction == 1 ? 9 : 0)->getPosition().x +
                      far->getUnselectedSpr(direction == 1 ? 9 : 0)->getPosition().y,
                  1e9f);
    }
}

TEST_F(RadiosTest, ChoiceModes) {
    XRadios* single = radios(3, 1, 50);
    tap(single, 2);
    tap(single, 0);
    // Choosing radio 0 has deselected radio 2, since this mode keeps one radio selected at a time.
    EXPECT_EQ(single->GetButtonState(0), 0);
    EXPECT_EQ(single->GetButtonState(2), 1);
    EXPECT_EQ(single->GetIsSelected(), 0);
    EXPECT_FALSE(single->getUnselectedSpr(0)->isVisible());
    EXPECT_TRUE(single->getUnselectedSpr(2)->isVisible());
    tap(single, 0);  // again: nothing changes
    EXPECT_EQ(single->GetButtonState(0), 0);

    XRadios* multiple = radios(3, 1, 50, 1);
    tap(multiple, 1);
    tap(multiple, 2);
    EXPECT_EQ(multiple->GetButtonState(1), 0);
    EXPECT_EQ(multiple->GetButtonState(2), 0);
    tap(multiple, 2);  // deselects; the index still names the last radio selected
    EXPECT_EQ(multiple->GetButtonState(2), 1);
    EXPECT_EQ(multiple->GetIsSelected(), 2);

    single->SetWndTraits(XWT_ENABLED, 0);
    // The point is on radio 2, at x = 2 * 50 + 5. A disabled group turns the touch down at its
    // start, so the state stays 1.
    EXPECT_FALSE(single->OnTouchBegan(at(105, 5), nullptr));
    EXPECT_EQ(single->GetButtonState(2), 1);
}

TEST_F(RadiosTest, ColumnLabelOrder) {
    XRadios* r = radios(3, 0, 40);
    // The last radio is at the origin and the others stand above it, which puts radio 0 at (3 - 1)
    // * 40 = 80.
    EXPECT_EQ(r->getUnselectedSpr(0)->getPosition(), Point(0, 80));  // radio 0 is the top one
    EXPECT_EQ(r->getSelectedSpr(2)->getPosition(), Point(0, 0));
    r->SetText("bottom", 0);  // label slot 0 sits beside radio 2
    // In a column SetText counts slots from the bottom while getLabelTTF counts radios from the
    // top, so slot 0 of three is label 3 - 1 - 0 = 2. Its x of 20 is the image's width with no
    // extra offset.
    EXPECT_EQ(r->getLabelTTF(2)->getString(), "bottom");
    EXPECT_EQ(r->getLabelTTF(2)->getPosition(), Point(20, 0));
    r->SetButtonState(0, 0);  // colours the top label
    EXPECT_EQ(r->getLabelTTF(0)->getColor(), Color3B(255, 0, 0));
    EXPECT_EQ(r->getLabelTTF(0)->getPosition(), Point(20, 80));
    EXPECT_EQ(r->getLabelTTF(2)->getColor(), Color3B(255, 255, 255));
}

TEST_F(RadiosTest, RowLabelsAndColours) {
    XRadios* r = radios(3, 1, 100, 0, 5);
    // The images start at 0, 100 and 200 and are 20 wide. The first two labels stand 5 past their
    // image, at 0 + 20 + 5 and 100 + 20 + 5, and the third 10 past it, at 200 + 20 + 10.
    const float xs[] = {25, 125, 230};
    for (int j = 0; j < 3; ++j) EXPECT_EQ(r->getLabelTTF(j)->getPosition(), Point(xs[j], 0)) << j;
    r->SetText("zero", 0);
    r->SetButtonState(0, 0);  // in a row radio 0's label is slot 0
    EXPECT_EQ(r->getLabelTTF(0)->getString(), "zero");
    EXPECT_EQ(r->getLabelTTF(0)->getColor(), Color3B(255, 0, 0));
    r->SetButtonState(1, 0);
    EXPECT_EQ(r->getLabelTTF(0)->getColor(), Color3B(0, 0, 255));
    // Once a font colour is set, selecting a radio gives its label that colour and not the red
    // select colour.
    r->SetFontColor(Color3B(1, 2, 3));
    r->SetButtonState(0, 1);
    EXPECT_EQ(r->getLabelTTF(1)->getColor(), Color3B(1, 2, 3));
    r->SetFontSize(12);
    EXPECT_EQ(r->GetFontSize(), 12);
    // A group whose bitmaps were never set has no labels yet and reports -1.
    EXPECT_EQ(XRadios::create()->GetFontSize(), -1);
    // The labels of an earlier call go with it.
    const size_t children = r->getChildrenCount();
    r->SetBitmapUnSelect(Sprite::create("img/radio_off.png"));
    EXPECT_EQ(r->getChildrenCount(), children);
}

TEST_F(RadiosTest, RemovingARadioLeavesAGap) {
    XRadios* r = radios(3, 1, 50);
    r->SetText("a", 0);
    r->SetText("b", 1);
    r->SetText("c", 2);
    r->SetButtonState(0, 2);
    Sprite* former1 = r->getUnselectedSpr(1);
    Sprite* former2 = r->getSelectedSpr(2);
    r->removeOfItem(0);
    EXPECT_EQ(r->GetRadioNum(), 2);
    EXPECT_EQ(r->getUnselectedSpr(0), former1);
    EXPECT_EQ(r->getSelectedSpr(1), former2);
    EXPECT_EQ(former1->getPosition(), Point(50, 0));  // stays where it was
    // The later radios move down one index and keep their images, texts and states, so the
    // selection goes from 2 to 1. Index 2 is now outside the group and reads as unselected.
    EXPECT_EQ(r->GetIsSelected(), 1);
    EXPECT_EQ(r->GetButtonState(1), 0);
    EXPECT_EQ(r->GetButtonState(2), 1);
    EXPECT_EQ(r->getSelectedSpr(2), nullptr);
    EXPECT_EQ(r->getLabelTTF(0)->getString(), "b");
    EXPECT_EQ(r->getLabelTTF(1)->getString(), "c");
    // Two images and a label for each radio made 9 children; the removal takes all three of its
    // own.
    EXPECT_EQ(r->getChildrenCount(), 6u);
    r->removeOfItem(1);  // the selected one
    EXPECT_EQ(r->GetIsSelected(), -1);
    // Children removed from outside are forgotten.
    r->removeAllChildrenWithCleanup(true);
    EXPECT_EQ(r->getUnselectedSpr(0), nullptr);
    // One radio is still counted but its images are gone; changing its state and removing it must
    // cope with that.
    r->SetButtonState(0, 0);
    r->removeOfItem(0);
}

class ProgressbarTest : public WidgetFixture {
protected:
    XProgressbar* bar() {
        XProgressbar* b = XProgressbar::create();
        b->SetBackGroundBitmap(Sprite::create("img/bar_bg.png"));  // 200 x 20
        b->SetBitmapUp(Sprite::create("img/bar_fill.png"));
        b->SetWindowPos(engine::Rect(0, 0, 200, 20));
        return b;
    }
};

TEST_F(ProgressbarTest, FillAndText) {
    // The fill is a share of the 200-point image: 25 of 100 gives 50. A value above the maximum is
    // cut to it in bar and text, while a negative one keeps its text and fills nothing. With a
    // maximum of 0 the bar is empty whatever the value. The huge pair fills the bar, but its text
    // stops at 16777216, or 2 to the 24th, up to which a float holds every whole number exactly.
    struct Case {
        float max, value;
        float fill;
        const char* text;
    } cases[] = {
        {100, 150, 200, "100/100"}, {100, 25, 50, "25/100"}, {100, -10, 0, "-10/100"},
        {0, 5, 0, "0/0"},           {0, -5, 0, "-5/0"},      {1e30f, 1e30f, 200, "16777216/16777216"},
    };
    for (const Case& c : cases) {
        XProgressbar* b = bar();
        b->SetMaxValue(c.max);
        b->SetCurValue(c.value);
        EXPECT_FLOAT_EQ(b->GetBitmapUp()->getTextureRect().size.width, c.fill) << c.text;
        EXPECT_STREQ(b->GetWindowText(), c.text);
        EXPECT_EQ(b->GetBitmapUp()->getPosition(), Point(0, 0));
        // The text is centred in the 200 x 20 window, while the fill starts at its lower left
        // corner.
        EXPECT_EQ(b->getLabelTTF()->getPosition(), Point(100, 10));
    }
    XProgressbar* b = bar();
    EXPECT_EQ(b->GetFontSize(), -1);  // no text label before the first text
    // Hiding is asked for before a label exists and has to be remembered, because only the first
    // value creates the label.
    b->HideText();
    b->SetCurValue(10);
    EXPECT_FALSE(b->getLabelTTF()->isVisible());
    EXPECT_EQ(b->GetFontSize(), 30);
}

TEST_F(ProgressbarTest, BitmapCaptionReplacesTheTextLabel) {
    XProgressbar* b = bar();
    b->SetWindowText("x");
    b->setFontFile("digits.fnt");
    // This creates the bitmap label and drops the text label that SetWindowText made, so the two
    // are never shown over each other.
    b->setString("42", 0.5f);
    ASSERT_NE(b->getLabelBMFont(), nullptr);
    EXPECT_EQ(b->getLabelTTF(), nullptr);
    EXPECT_EQ(b->getLabelBMFont()->getContentSize(), engine::Size(10, 7));
    // With the bitmap label in place, the call moves that label's anchor, although its name speaks
    // of the other kind.
    b->setTTFanchor();
    EXPECT_EQ(b->getLabelBMFont()->getAnchorPoint(), Point(0, 0));
    b->setString("7", 1);  // the bitmap label exists and no text label: nothing
    EXPECT_EQ(b->getLabelBMFont()->getString(), "42");
}

}  // namespace
