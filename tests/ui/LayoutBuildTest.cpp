// The widget elements of the layout file: each element's attributes in order, zoom, the simple
// button rule, radio texts and selection, the progress bar's hidden background, malformed elements.
#include <gtest/gtest.h>

#include <string>

#include "GameClient/containers/XProgressbar.h"
#include "GameClient/containers/XRadios.h"
#include "GameClient/ui/CWndSysHelper.h"
#include "GameClient/ui/CXmlParser.h"
#include "GameClient/ui/XButton.h"
#include "GameClient/ui/XColorLabel.h"
#include "GameClient/ui/XDesktop.h"
#include "GameClient/ui/XLabel.h"
#include "GameClient/ui/XMainWnd.h"
#include "GameClient/ui/XStaticBitmap.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Sprite.h"
#include "engine/text/GlyphCache.h"
#include "support/LogCapture.h"
#include "ui/WidgetTestSupport.h"

namespace {

using engine::Color3B;
using engine::Point;
using engine::Size;

// Runs small XML fragments through the parser and XMainWnd::Create and checks the widgets that
// result. build() wraps a fragment in a main window element with id 1, parses it and creates the
// screen on the desktop made in SetUp; widget() then finds a child by id and type. The tests that
// loop over cases empty the desktop after each one, because a screen stays there until it is
// removed.
class LayoutBuildTest : public WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        desktop = XDesktop::Create();
        // The fixture's own reference, given back in TearDown, keeps the desktop alive whatever
        // happens to the autorelease pool in between.
        desktop->retain();
    }
    void TearDown() override {
        // The screens go while their parent still exists; the release below may destroy the
        // desktop.
        desktop->removeAllChildrenWithCleanup(true);
        desktop->release();
        WidgetFixture::TearDown();
    }
    // Builds screen 1 of `widgets` (the children of a 1280 x 720 main window with `screenAttributes`);
    // null when the screen is abandoned.
    XMainWnd* build(const std::string& widgets, const std::string& screenAttributes = "") {
        // Replacing the parser destroys the document of the previous build, so element pointers
        // from it must not be used after this. Widgets built earlier stay.
        parser = std::make_unique<CXmlParser>();
        const std::string xml = "<windows><wnd id='1' rect='0,0,1280,720' plist='' " + screenAttributes +
                                ">" + widgets + "</wnd></windows>";
        // The 1 is TinyXML's TIXML_ENCODING_UTF8. A failed parse is recorded as a test failure,
        // but the function goes on.
        EXPECT_TRUE(parser->Parse(xml.c_str(), 1));
        XMainWnd* screen = XMainWnd::create();
        // On false the screen is not handed out, though it may still hang on the desktop with the
        // children built so far.
        if (!screen->Create(&g_WndSysHelper, desktop, parser->GetNodeByProp("id", "1"))) return nullptr;
        return screen;
    }
    template <typename T>
    T* widget(XMainWnd* screen, int id) {
        // Null both when no child has this id and when the child is of another type.
        return dynamic_cast<T*>(screen->FindWindowByID(id));
    }

    XDesktop* desktop = nullptr;
    std::unique_ptr<CXmlParser> parser;
};

TEST_F(LayoutBuildTest, ButtonsImagesSimpleRuleAndZoom) {
    struct Case {
        const char* images;
        const char* screen;
        // Expected true without images and when all three states name the same one. An up image
        // alone, or one with a down image that does not load, is not simple.
        bool simple;
        // The scale is 1 / zoom, and the button's own zoom replaces the screen's: 4 under a screen
        // of 2 gives 0.25, not 0.125.
        float scale;
    } cases[] = {
        {"", "", true, 1},
        {"upimg='img/up.png'", "", false, 1},
        {"upimg='img/up.png' downimg='img/up.png' disableimg='img/up.png'", "", true, 1},
        {"upimg='img/up.png' downimg='img/missing.png'", "", false, 1},
        {"upimg='img/up.png' downimg='img/down.png'", "zoom='2'", false, 0.5f},
        {"upimg='img/up.png' downimg='img/down.png' zoom='4'", "zoom='2'", false, 0.25f},
    };
    for (const Case& c : cases) {
        LogCapture log;
        XMainWnd* screen = build(
            std::string("<button id='5' caption='OK' fontsize='22' fontcolor='1,2,3' ") + c.images + "/>",
            c.screen);
        ASSERT_NE(screen, nullptr) << c.images;
        auto* button = widget<XButton>(screen, 5);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->IsSimple(), c.simple) << c.images;
        // Without an up image the final SetButtonState(2) cannot show it and the state stays.
        EXPECT_EQ(button->getButtonState(),
                  button->GetBitmapUp() ? en_ButtonState_Up : en_ButtonState_Normal);
        EXPECT_EQ(button->getString(), "OK");
        EXPECT_FLOAT_EQ(button->getLabelTTF()->getFontSize(), 22);
        EXPECT_EQ(button->getLabelTTF()->getColor(), Color3B(1, 2, 3));
        if (button->GetBitmapUp()) EXPECT_FLOAT_EQ(button->GetBitmapUp()->getScale(), c.scale) << c.images;
        desktop->removeAllChildrenWithCleanup(true);
    }
    // With a font file the caption is a bitmap caption at the font scale.
    XMainWnd* screen = build(
        "<button id='6' caption='12' upimg='img/up.png' downimg='img/down.png' fontfile='digits.fnt' "
        "fontscale='2'/>");
    ASSERT_NE(screen, nullptr);
    auto* button = widget<XButton>(screen, 6);
    ASSERT_NE(button->getLabelBMFont(), nullptr);
    // Two digits of 10 points and a line of 14, doubled by fontscale: 2 * 10 * 2 = 40 by 14 * 2 =
    // 28.
    EXPECT_EQ(button->getLabelBMFont()->getContentSize(), Size(40, 28));
    EXPECT_EQ(button->getContentSize(), Size(120, 40));  // the down image's size
}

TEST_F(LayoutBuildTest, LabelAttributes) {
    XMainWnd* screen = build(
        "<label id='1' rect='10,10,200,40' caption='Hi' font='Arial' fontsize='24' fontcolor='9,8,7' "
        "dimensions='150,30' horizontal='2' vertical='1' maxtoscale='90' alignment='1'/>"
        "<label id='2' caption='123' fontfile='digits.fnt' fontscale='0.5' alignment='0'/>"
        "<label id='3' caption='plain'/>");
    ASSERT_NE(screen, nullptr);
    auto* label = widget<XLabel>(screen, 1);
    EXPECT_STREQ(label->GetWindowText(), "Hi");
    EXPECT_STREQ(label->GetFontName(), "Arial");
    EXPECT_EQ(label->GetFontSize(), 24);
    EXPECT_EQ(label->GetFontColor(), Color3B(9, 8, 7));
    EXPECT_EQ(label->GetDimensions(), Size(150, 30));
    EXPECT_EQ(label->GetHorizontal(), 2);
    EXPECT_EQ(label->GetVertical(), 1);
    EXPECT_EQ(label->getMaxToScale(), 90);
    EXPECT_EQ(label->getLabelTTF()->getAnchorPoint(), Point(0, 0));
    // The centre of the 200 x 40 window, not of the 150 x 30 dimensions.
    EXPECT_EQ(label->getLabelTTF()->getPosition(), Point(100, 20));
    auto* bitmap = widget<XLabel>(screen, 2);
    ASSERT_NE(bitmap->getLabelBMFont(), nullptr);
    EXPECT_EQ(bitmap->getLabelTTF(), nullptr);
    EXPECT_EQ(bitmap->getLabelBMFont()->getAnchorPoint(), Point(1, 0));
    // Three digits at half scale: 3 * 10 * 0.5 = 15 by 14 * 0.5 = 7.
    EXPECT_EQ(bitmap->getLabelBMFont()->getContentSize(), Size(15, 7));
    // The stock caption of a bitmap-font label is never drawn in TTF; when the font does not
    // load, it is (once the label is built).
    const size_t rendered = engine::GlyphCache::instance().glyphsRendered();
    // The caption holds two characters that no other caption here uses, so drawing them in TTF
    // would raise the count instead of being served from the cache.
    ASSERT_NE(build("<label id='1' caption='\xE2\x98\x83\xE2\x98\x84' fontfile='digits.fnt'/>"), nullptr);
    EXPECT_EQ(engine::GlyphCache::instance().glyphsRendered(), rendered);
    XMainWnd* fallback = build("<label id='2' caption='No font' fontfile='missing.fnt'/>");
    ASSERT_NE(fallback, nullptr);
    ASSERT_NE(widget<XLabel>(fallback, 2)->getLabelTTF(), nullptr);
    EXPECT_EQ(widget<XLabel>(fallback, 2)->getLabelTTF()->getString(), "No font");
    // A width above 20 shows that the caption was laid out, not just stored.
    EXPECT_GT(widget<XLabel>(fallback, 2)->getLabelTTF()->getContentSize().width, 20);
    // The first screen is still there: the later builds added screens beside it and replaced only
    // the parser.
    auto* plain = widget<XLabel>(screen, 3);
    EXPECT_EQ(plain->GetFontSize(), 18);
    EXPECT_EQ(plain->GetFontColor(), Color3B(0, 0, 0));
    EXPECT_EQ(plain->getLabelTTF()->getAnchorPoint(), Point(0.5f, 0.5f));
}

TEST_F(LayoutBuildTest, PicturesAndColourLabels) {
    XMainWnd* screen = build(
        "<staticbitmap id='1' src='img/pic.png' alignment='1' flipx='1'/>"
        "<staticbitmap id='2' src='img/pic.png' alignment='2' zoom='2'/>"
        "<staticbitmap id='3' src='img/pic.png'/>"
        "<colorlabel id='4' rect='0,0,300,50' text='20,255,0,0,Arial|Hot cold'/>");
    ASSERT_NE(screen, nullptr);
    auto* centred = widget<XStaticBitmap>(screen, 1);
    EXPECT_EQ(centred->getSprite()->getPosition(), Point(0, 0));
    EXPECT_TRUE(centred->getSprite()->isFlipX());
    auto* bottom = widget<XStaticBitmap>(screen, 2);
    // The position stays in unscaled units. Zoom 2 becomes a scale of 0.5 on the widget itself, so
    // y remains 10 and is not halved to 5.
    EXPECT_EQ(bottom->getSprite()->getPosition(), Point(0, 10));
    EXPECT_FLOAT_EQ(bottom->getScale(), 0.5f);
    EXPECT_EQ(widget<XStaticBitmap>(screen, 3)->getSprite()->getPosition(), Point(20, 10));
    auto* colour = widget<XColorLabel>(screen, 4);
    // Seven labels for the seven letters of "Hot cold"; the space gets none. Label 3 is therefore
    // the c, and its size of 16 instead of 20 shows that the style before the bar does not reach
    // the second word.
    ASSERT_EQ(colour->getLabels().size(), 7u);
    EXPECT_EQ(colour->getLabels()[0]->GetFontColor(), Color3B(255, 0, 0));
    EXPECT_EQ(colour->getLabels()[3]->GetFontSize(), 16);
}

TEST_F(LayoutBuildTest, RadioGroups) {
    struct Case {
        const char* attributes;
        // In these cases only the value 0 takes effect; 1 and 2 leave -1, the same answer as
        // without the attribute.
        int selected;
        // Empty entries are dropped, so "a,,c" fills the first two buttons, and texts beyond
        // radionum are ignored.
        const char* texts[3];
    } cases[] = {
        {"radionum='3' selected='0' text='a,b,c'", 0, {"a", "b", "c"}},
        {"radionum='3' selected='1'", -1, {"", "", ""}},
        {"radionum='3' selected='2'", -1, {"", "", ""}},
        {"radionum='3'", -1, {"", "", ""}},
        {"radionum='2' text='a,b,c'", -1, {"a", "b", ""}},
        {"radionum='3' text='a,,c'", -1, {"a", "c", ""}},
    };
    for (const Case& c : cases) {
        LogCapture log;
        XMainWnd* screen = build(std::string("<wradios id='1' direction='1' distance='60' "
                                             "selectimg='img/radio_on.png' unselectimg='img/radio_off.png' "
                                             "fontsize='14' fontcolor='10,20,30' ") +
                                 c.attributes + "/>");
        ASSERT_NE(screen, nullptr) << c.attributes;
        auto* radios = widget<XRadios>(screen, 1);
        EXPECT_EQ(radios->GetIsSelected(), c.selected) << c.attributes;
        // Index 2 is also asked of the group with two buttons, where the answer must be an empty
        // text.
        for (int j = 0; j < 3; ++j) EXPECT_STREQ(radios->GetText(j), c.texts[j]) << c.attributes << j;
        EXPECT_EQ(radios->GetFontSize(), 14);
        EXPECT_EQ(radios->GetFontColor(), Color3B(10, 20, 30));
        // Index 1 times the distance of 60, laid out along x for direction 1.
        EXPECT_EQ(radios->getUnselectedSpr(1)->getPosition(), Point(60, 0));
        desktop->removeAllChildrenWithCleanup(true);
    }
}

TEST_F(LayoutBuildTest, ProgressBars) {
    XMainWnd* screen = build(
        "<progressbar id='1' rect='0,0,200,20' src='img/bar_bg.png' imgup='img/bar_fill.png' curvalue='25' "
        "fontsize='12' fontcolor='255,255,0'/>"
        "<progressbar id='2' rect='0,0,200,20' src='img/bar_fill.png' imgup='img/bar_fill.png' "
        "hidetext=''/>");
    ASSERT_NE(screen, nullptr);
    auto* bar = widget<XProgressbar>(screen, 1);
    // The fill is cut to the value's share of the bar: 25 / 100 * 200 = 50.
    EXPECT_FLOAT_EQ(bar->GetBitmapUp()->getTextureRect().size.width, 50);
    EXPECT_STREQ(bar->GetWindowText(), "25/100");
    EXPECT_EQ(bar->GetFontSize(), 12);  // given before the text label existed
    EXPECT_EQ(bar->GetFontColor(), Color3B(255, 255, 0));
    EXPECT_TRUE(bar->GetBackGroundBitmap()->isVisible());
    auto* same = widget<XProgressbar>(screen, 2);
    // Background and fill name the same image here, which hides the background. hidetext counts by
    // being present, even with an empty value, and without a curvalue the fill is 0 wide.
    EXPECT_FALSE(same->GetBackGroundBitmap()->isVisible());
    EXPECT_FALSE(same->getLabelTTF()->isVisible());
    EXPECT_FLOAT_EQ(same->GetBitmapUp()->getTextureRect().size.width, 0);
}

TEST_F(LayoutBuildTest, MalformedWidgetsAbandonTheScreen) {
    const char* malformed[] = {
        "<button id='1'/>",                                // no caption
        "<label id='1' fontfile='digits.fnt'/>",           // a font file without caption
        "<colorlabel id='1'/>",                            // no markup
        "<progressbar id='1' src='img/bar_bg.png'/>",      // no fill image
        "<progressbar id='1' imgup='img/bar_fill.png'/>",  // no background
    };
    for (const char* widgets : malformed) {
        LogCapture log;
        EXPECT_EQ(build(widgets), nullptr) << widgets;
        // A refusal without a logged line would fail here; the number of lines beyond the first is
        // left open.
        EXPECT_GE(log.lines().size(), 1u) << widgets;
        desktop->removeAllChildrenWithCleanup(true);
    }
}

}  // namespace
