// XButton and XButtonIcon: states, the simple button's tint, touch looks by type, image sizes and
// caption placement.
#include <gtest/gtest.h>

#include <vector>

#include "GameClient/ui/XButton.h"
#include "GameClient/ui/XButtonIcon.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Sprite.h"
#include "support/LogCapture.h"
#include "ui/WidgetTestSupport.h"

namespace {

using engine::Point;
using engine::Size;
using engine::Sprite;

// Derives from engine::Ref so that it can be handed to SetClickHandler as the target. Each click
// adds its sender, so the size of clicks is the number of clicks delivered.
class ClickCounter : public engine::Ref {
public:
    void onClick(XWindow* sender) { clicks.push_back(sender); }
    std::vector<XWindow*> clicks;
};

class ButtonTest : public WidgetFixture {
protected:
    // A 120x40 button with separate up, down and disabled images.
    XButton* threeImageButton() {
        XButton* button = XButton::create();
        button->SetBitmapUp(Sprite::create("img/up.png"));
        button->SetBitmapDisable(Sprite::create("img/disable.png"));
        button->SetBitmapDown(Sprite::create("img/down.png"));
        // The state is set after the images because a button without images ignores state changes,
        // as the bare button in StatesAndRefusedValues shows.
        button->SetButtonState(en_ButtonState_Up);
        return button;
    }
    // Which of up and down shows: "up", "down", "both" or "none".
    static std::string look(XButton* b) {
        // A missing image counts as not showing, so this also works on buttons that lack one of
        // the two. The disabled image is left out: state changes do not switch it.
        const bool up = b->GetBitmapUp() && b->GetBitmapUp()->isVisible();
        const bool down = b->GetBitmapDown() && b->GetBitmapDown()->isVisible();
        return up && down ? "both" : up ? "up" : down ? "down" : "none";
    }
};

TEST_F(ButtonTest, StatesAndRefusedValues) {
    XButton* button = threeImageButton();
    // The cases run in order on one button, so a refused value must leave what the case before it
    // set: 3 comes after 1 and keeps state 1 with the down image, 100 comes after 2 and keeps
    // state 2. State 2 itself shows the up image.
    struct Case {
        int state;
        int expected;
        const char* look;
        bool logged;
    } cases[] = {
        {1, 1, "down", false}, {0, 0, "up", false}, {1, 1, "down", false}, {3, 1, "down", true},
        {-1, 1, "down", true}, {2, 2, "up", false}, {100, 2, "up", true},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so that a refusal logged by one case cannot count for the
        // next.
        LogCapture log;
        button->SetButtonState(c.state);
        EXPECT_EQ(button->getButtonState(), c.expected) << c.state;
        EXPECT_EQ(look(button), c.look) << c.state;
        EXPECT_EQ(log.contains("refused"), c.logged) << c.state;
        EXPECT_TRUE(button->GetBitmapDisable()->isVisible());  // never switched
    }
    // Without images nothing changes.
    XButton* bare = XButton::create();
    bare->SetButtonState(1);
    EXPECT_EQ(bare->getButtonState(), 0);
}

TEST_F(ButtonTest, SimpleButtonTintsTheDownImageEachPress) {
    XButton* button = XButton::create("img/up.png");
    ASSERT_TRUE(button->IsSimple());
    ASSERT_TRUE(button->IsEnabled());
    ASSERT_NE(button->GetBitmapDown(), nullptr);
    EXPECT_EQ(button->getContentSize(), Size(120, 40));
    for (int press = 0; press < 2; ++press) {
        // Reset before each press, so that the opacity of 40 checked below must come from this
        // press and is not left over from the one before.
        button->GetBitmapDown()->setOpacity(255);
        ASSERT_TRUE(button->OnTouchBegan(at(10, 10), nullptr));
        EXPECT_EQ(look(button), "down");
        EXPECT_EQ(button->GetBitmapDown()->getColor(), engine::Color3B(0, 0, 0));
        EXPECT_EQ(button->GetBitmapDown()->getOpacity(), 40);
        button->OnTouchEnded(at(10, 10), nullptr);
        EXPECT_EQ(look(button), "up");
        EXPECT_EQ(button->getButtonState(), en_ButtonState_Up);
    }
    // A file that does not load gives a button without images.
    LogCapture log;
    XButton* broken = XButton::create("img/missing.png");
    EXPECT_EQ(broken->GetBitmapUp(), nullptr);
    EXPECT_EQ(log.lines().size(), 1u);
    // Nothing is expected of the result. The touch has to get through although there is no image
    // to show or tint.
    broken->OnTouchBegan(at(1, 1), nullptr);
}

TEST_F(ButtonTest, TouchLooksByTypeAndTheTapStillClicks) {
    // Type 0 shows the down image while pressed, type 1 keeps the up image. Everything after the
    // first look is expected to be the same for both.
    for (int type : {0, 1}) {
        XButton* button = threeImageButton();
        button->setType(type);
        ClickCounter counter;
        button->SetClickHandler(&counter, xwindow_click_selector(ClickCounter::onClick));
        button->OnTouchBegan(at(10, 10), nullptr);
        EXPECT_EQ(look(button), type == 0 ? "down" : "up") << type;
        // The button is 120 wide, so x = 200 is outside it while y stays inside.
        button->OnTouchMove(at(200, 10), nullptr);  // slides off
        EXPECT_EQ(look(button), "up") << type;
        button->OnTouchMove(at(10, 10), nullptr);  // back in: stays normal
        EXPECT_EQ(look(button), "up") << type;
        button->OnTouchEnded(at(10, 10), nullptr);
        // The click does not depend on the look: the button has shown its up image since the
        // finger slid off, yet a touch that ends inside at 10, 10 still gives exactly one click.
        EXPECT_EQ(counter.clicks.size(), 1u) << type;
    }
}

TEST_F(ButtonTest, DisabledButtonsRefuseTouches) {
    XButton* button = threeImageButton();
    // With the XWT_ENABLED trait set to 0, the begin, the end and the cancel each have to return
    // false, and the begin must not switch the image either.
    button->SetWndTraits(XWT_ENABLED, 0);
    EXPECT_FALSE(button->OnTouchBegan(at(10, 10), nullptr));
    EXPECT_FALSE(button->OnTouchEnded(at(10, 10), nullptr));
    EXPECT_FALSE(button->OnTouchCancelled(at(10, 10), nullptr));
    EXPECT_EQ(look(button), "up");
}

TEST_F(ButtonTest, TheScaledDownImageIsTheTouchArea) {
    XButton* button = XButton::create();
    Sprite* down = Sprite::create("img/up.png");  // 120 x 40
    down->setScale(0.5f);
    button->SetBitmapDown(down);
    // 120 x 40 at a scale of 0.5 gives 60 x 20. The sprite is placed by its centre, so half of
    // that, 30, 10, puts its corner at the origin.
    EXPECT_EQ(button->getContentSize(), Size(60, 20));
    EXPECT_EQ(down->getPosition(), Point(30, 10));  // lower-left corner at the origin
    // Replacing an image removes the old one; the same one again does nothing.
    Sprite* up = Sprite::create("img/up.png");
    button->SetBitmapUp(up);
    button->SetBitmapUp(up);
    button->SetBitmapUp(Sprite::create("img/down.png"));
    // A null parent shows that the replaced sprite was detached from the button and not just
    // hidden behind the new one.
    EXPECT_EQ(up->getParent(), nullptr);
    button->SetBitmapUp(nullptr);
    EXPECT_EQ(button->GetBitmapUp(), nullptr);
    // Children removed from outside are forgotten, not left dangling.
    button->removeAllChildrenWithCleanup(true);
    EXPECT_EQ(button->GetBitmapDown(), nullptr);
    EXPECT_EQ(button->getLabelTTF(), nullptr);
    // Images and caption are gone by now. These three calls have no expectation of their own; they
    // must cope with the null pointers left behind.
    button->SetButtonState(1);
    button->setString("x", 1);
    button->setFontSize(10);
}

TEST_F(ButtonTest, CaptionsAreCentredAndAligned) {
    XButton* button = threeImageButton();
    button->setString("Go", 1.0f);
    engine::LabelTTF* ttf = button->getLabelTTF();
    EXPECT_EQ(button->getString(), "Go");
    EXPECT_EQ(ttf->getPosition(), Point(60, 20));
    // Measured instead of written down, because the width of the caption depends on the font.
    const float w = ttf->getContentSize().width;
    struct Case {
        int alignment;
        float x;
        int stored;
    } cases[] = {{1, (120 + w) / 2, 1}, {-1, (120 - w) / 2, -1}, {2, (120 - w) / 2, -1}, {0, 60, 0}};
    // Alignment is relative to the middle of the button, x = 60, not to its edges. With w = 30,
    // alignment 1 puts the centre at 75, so the caption starts at 60; -1 puts it at 45, so the
    // caption ends at 60. The value 2 is stored as -1.
    for (const Case& c : cases) {
        button->setStringAlignment(c.alignment);
        EXPECT_FLOAT_EQ(ttf->getPosition().x, c.x) << c.alignment;
        EXPECT_FLOAT_EQ(ttf->getPosition().y, 20) << c.alignment;
        EXPECT_EQ(button->getStringAlignment(), c.stored) << c.alignment;
    }

    // A bitmap caption at 0.8 is centred by its scaled size; the TTF caption stays.
    button->setFontFile("digits.fnt");
    // Once a font file is set, setString makes a bitmap label and leaves the TTF label as it was.
    button->setString("12345", 0.8f);
    engine::LabelBMFont* bitmap = button->getLabelBMFont();
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->getContentSize(), Size(40, 14 * 0.8f));
    // The bitmap caption is placed by its lower-left corner, unlike the TTF one, which is placed
    // by its centre: (120 - 40) / 2 = 40 leaves 40 free on both sides.
    EXPECT_FLOAT_EQ(bitmap->getPosition().x, (120 - 40) / 2.0f);
    EXPECT_FLOAT_EQ(bitmap->getPosition().y, (40 - 14 * 0.8f) / 2);
    // getString still answers with the TTF caption; the digits given to the bitmap label do not
    // show up here.
    EXPECT_EQ(button->getString(), "Go");
    button->setString("1", 1.0f);
    EXPECT_EQ(bitmap->getParent(), nullptr);  // replaced
    EXPECT_NE(button->getLabelBMFont(), nullptr);
}

TEST_F(ButtonTest, SetDefultRebuildsASimpleButton) {
    XButton* button = threeImageButton();
    button->setType(1);
    button->setFontFile("digits.fnt");
    button->setString("12", 1);
    button->SetButtonState(1);
    // The button starts with separate images, a bitmap caption, state 1 and type 1. Of these
    // settings the rebuild keeps the type; the state returns to 0 and the bitmap caption goes.
    button->setDefult("img/down.png");
    EXPECT_TRUE(button->IsSimple());
    EXPECT_EQ(button->getButtonState(), 0);
    EXPECT_EQ(button->getLabelBMFont(), nullptr);
    ASSERT_NE(button->getLabelTTF(), nullptr);
    EXPECT_EQ(button->getType(), 1);
    EXPECT_EQ(button->getChildrenCount(), 4u);  // three images and the caption
}

TEST_F(ButtonTest, ButtonIconStartsUnarrangedAndIgnoresCaptions) {
    XButtonIcon* icon = XButtonIcon::create();
    EXPECT_EQ(icon->GetArrange(), -1);
    EXPECT_EQ(icon->GetBornPoint(), Point(-1, -1));
    EXPECT_EQ(icon->GetWindowType(), WT_BUTTONICON);
    icon->SetWindowText("caption");
    // The text is dropped, not stored unseen: it reads back empty and no label child is made for
    // it.
    EXPECT_STREQ(icon->GetWindowText(), "");
    EXPECT_EQ(icon->getChildrenCount(), 0u);
    // The move is accepted although no touch began on the icon.
    EXPECT_TRUE(icon->OnTouchMove(at(0, 0), nullptr));
    icon->SetWndTraits(XWT_ENABLED, 0);
    EXPECT_FALSE(icon->OnTouchBegan(at(0, 0), nullptr));
}

}  // namespace
