// XLabel: shrink-to-fit, anchors, the bitmap font taking over from the TTF label, neutral answers
// without a TTF label.
#include <gtest/gtest.h>

#include "GameClient/ui/XLabel.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/LabelTTF.h"
#include "support/LogCapture.h"
#include "ui/WidgetTestSupport.h"

namespace {

using engine::Point;
using engine::Size;

// Drives XLabel through its public calls and then inspects the engine label beneath it. The tests
// create their own labels on a WidgetFixture, and the shrink test measures a probe label first, so
// its expected sizes follow the font in use instead of fixed widths. Once a bitmap label has been
// made, the TTF label is expected to be gone, and calls that need it change nothing.
class LabelTest : public WidgetFixture {};

TEST_F(LabelTest, MaxToScaleShrinksTheFontByTheWidthRatio) {
    XLabel* probe = XLabel::create();
    probe->setString("Shrink me to fit", 1.0f);
    const float natural = probe->getLabelTTF()->getContentSize().width;
    // The limits are derived from this width. A width of 90.5 would give the limits 91, which
    // fits, and 60, which shrinks the font to 30 * 60 / 90.5, about 19.9.
    ASSERT_GT(natural, 60.0f);

    struct Case {
        int max;
        float expectedSize;
    } cases[] = {
        {0, 30.0f},                              // no limit
        {static_cast<int>(natural) + 1, 30.0f},  // fits already
        {static_cast<int>(natural * 2 / 3), 30.0f * static_cast<int>(natural * 2 / 3) / natural},
    };
    for (const Case& c : cases) {
        XLabel* label = XLabel::create();
        label->setMaxToScale(c.max);
        label->setString("Shrink me to fit", 1.0f);
        EXPECT_NEAR(label->getLabelTTF()->getFontSize(), c.expectedSize, 1e-3) << c.max;
        // The window takes the label's (new) size.
        EXPECT_EQ(label->getContentSize(), label->getLabelTTF()->getContentSize()) << c.max;
        if (c.max > 0) {
            // One point of slack, since glyph widths at the smaller size need not shrink by
            // exactly the same ratio.
            EXPECT_LE(label->getContentSize().width, c.max + 1.0f) << c.max;
        }
    }
}

TEST_F(LabelTest, TTFAnchorValues) {
    struct Case {
        // State 1 gives (0, 0) and state 0 gives (1, 0); the other values tried, negative ones
        // included, fall back to the centre.
        int state;
        Point anchor;
    } cases[] = {{1, {0, 0}}, {0, {1, 0}}, {-1, {0.5f, 0.5f}}, {2, {0.5f, 0.5f}}, {-7, {0.5f, 0.5f}}};
    for (const Case& c : cases) {
        XLabel* label = XLabel::create();
        label->setTTFanchor(c.state);
        EXPECT_EQ(label->getLabelTTF()->getAnchorPoint(), c.anchor) << c.state;
        EXPECT_EQ(XLabel::getAnchorPointOfState(c.state), c.anchor) << c.state;
    }
}

TEST_F(LabelTest, CaptionIsCentredAndTheWindowSizeStays) {
    XLabel* label = XLabel::create();
    label->SetWindowPos(engine::Rect(10, 20, 200, 50));
    label->SetWindowText("Hello");
    EXPECT_STREQ(label->GetWindowText(), "Hello");
    // Half of the 200 x 50 window. The position is relative to the label's own window, so the
    // origin 10, 20 plays no part.
    EXPECT_EQ(label->getLabelTTF()->getPosition(), Point(100, 25));
    EXPECT_EQ(label->getContentSize(), Size(200, 50));
    EXPECT_EQ(label->GetWindowType(), WT_LABEL);
    EXPECT_EQ(label->GetFontSize(), 30);
    EXPECT_STREQ(label->GetFontName(), "Marker Felt");
}

TEST_F(LabelTest, BitmapFontTakesOverForGood) {
    XLabel* label = XLabel::create();
    label->SetWindowText("before");
    label->setFontFile("digits.fnt");
    label->setString("123", 2.0f);
    engine::LabelBMFont* bitmap = label->getLabelBMFont();
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(label->getLabelTTF(), nullptr);
    EXPECT_EQ(bitmap->getAnchorPoint(), Point(0, 0));
    EXPECT_FLOAT_EQ(bitmap->getScale(), 2.0f);
    EXPECT_EQ(bitmap->getContentSize(), Size(2 * 30, 2 * 14));  // three 10-point advances, line 14

    label->setString("12345", 1.0f);
    EXPECT_EQ(label->getLabelBMFont(), bitmap);  // reused
    EXPECT_EQ(bitmap->getString(), "12345");
    // Five advances of 10 at scale 1: the scale of 2 from the first setString is not kept.
    EXPECT_EQ(bitmap->getContentSize(), Size(50, 14));

    // Without a TTF label: neutral answers, nothing changes.
    label->SetFontSize(12);
    label->SetFontName("Arial");
    label->SetWindowText("after");
    label->setTTFanchor(1);
    EXPECT_EQ(label->GetFontSize(), -1);
    EXPECT_STREQ(label->GetFontName(), "");
    EXPECT_EQ(label->GetFontColor(), engine::Color3B::black());
    EXPECT_EQ(label->GetDimensions(), Size());
    EXPECT_EQ(label->GetContentSize(), Size());
    EXPECT_EQ(label->getTexture(), nullptr);
    // Neither the bitmap strings nor the later SetWindowText reached the stored window text.
    EXPECT_STREQ(label->GetWindowText(), "before");
    EXPECT_EQ(bitmap->getAnchorPoint(), Point(0, 0));
}

TEST_F(LabelTest, AFontThatDoesNotLoadKeepsTheTTFCaption) {
    XLabel* label = XLabel::create();
    label->setFontFile("missing.fnt");
    // Capturing starts after setFontFile, so the logged line has to come from setString.
    LogCapture log;
    label->setString("123", 1.0f);
    EXPECT_EQ(label->getLabelBMFont(), nullptr);
    ASSERT_NE(label->getLabelTTF(), nullptr);
    EXPECT_FALSE(log.lines().empty());
}

TEST_F(LabelTest, AlignmentsOutsideTheirRangeAreIgnored) {
    XLabel* label = XLabel::create();
    label->SetHorizontal(2);
    label->SetVertical(1);
    LogCapture log;
    label->SetHorizontal(3);
    label->SetVertical(-1);
    EXPECT_EQ(label->GetHorizontal(), 2);
    EXPECT_EQ(label->GetVertical(), 1);
    EXPECT_EQ(log.lines().size(), 2u);
}

}  // namespace
