// XLabelEx: wrapping by the width estimate, the top edge kept across texts, the markup flow with
// lines that continue or break, hit-testing of segments, the one-line form and bad markup.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameClient/ui/XLabelEx.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/scene/LabelTTF.h"
#include "engine/text/TextRenderer.h"
#include "support/DirectorFixture.h"
#include "support/LogCapture.h"

namespace {

class LabelExTest : public DirectorFixture {
protected:
    void SetUp() override {
        DirectorFixture::SetUp();
        label = XLabelEx::create();
        label->retain();
        label->setPosition(100, 500);
    }
    void TearDown() override {
        label->release();
        engine::AutoreleasePool::instance().drain();
        DirectorFixture::TearDown();
    }
    // Lower-left corner of label i.
    engine::Point at(size_t i) const { return label->labels().at(i)->getPosition(); }
    float width(size_t i) const { return label->labels().at(i)->getContentSize().width; }
    float top() const { return label->getPositionY() + label->getContentSize().height; }
    static int measure(const std::string& text, float size) {
        engine::TextStyle style;
        style.fontName = "Marker Felt";
        style.fontSize = size;
        return static_cast<int>(engine::TextRenderer::measure(text, style).blockSize.width);
    }

    XLabelEx* label = nullptr;
};

TEST_F(LabelExTest, SetStringWrapsByTheEstimateNotTheMeasuredWidth) {
    label->setMaxWidth(100);
    label->setFontSize(20);
    label->setRowSpace(4);

    // Ten letters are estimated at 10 each: they never pass 100, however wide they are drawn.
    ASSERT_GT(measure("WWWWWWWWWW", 20), 100);
    label->setString("WWWWWWWWWW");
    ASSERT_EQ(label->lines().size(), 1u);
    EXPECT_GT(width(0), 100);
    EXPECT_EQ(label->getContentSize().height, 20);

    // Six Chinese characters are estimated at 20 each: five fit, the sixth starts line two.
    label->setString("一二三四五六");
    EXPECT_EQ(label->lines(), (std::vector<std::string>{"一二三四五", "六"}));
    EXPECT_EQ(label->getContentSize(), engine::Size(100, 20 * 2 + 4));
    ASSERT_EQ(label->labels().size(), 2u);
    EXPECT_EQ(at(0), engine::Point(0, 24));  // the first line on top
    EXPECT_EQ(at(1), engine::Point(0, 0));
    EXPECT_EQ(label->getString(), "一二三四五六");
    EXPECT_EQ(label->measuringLabel()->getString(), "");
}

TEST_F(LabelExTest, EveryNewTextKeepsTheTopEdgeWhereTheWindowWasPut) {
    label->setMaxWidth(100);
    label->setFontSize(20);
    for (const char* text : {"一二三四五六七八九十一二", "一二三四五六", "short", "", "一二三四五六七"}) {
        label->setString(text);
        EXPECT_EQ(top(), 500) << text;
    }
    // A character wider than the whole line goes alone on its line instead of looping.
    label->setMaxWidth(10);
    label->setString("一二");
    EXPECT_EQ(label->lines(), (std::vector<std::string>{"一", "二"}));
    EXPECT_EQ(top(), 500);
}

TEST_F(LabelExTest, SegmentsContinueTheLineOrBreakIt) {
    label->setRowSpace(-4);
    EXPECT_EQ(label->getRowSpace(), 0);
    label->setMaxWidth(400);
    label->parserString(R"(<r><text value="Hello" size="20" color="255,0,0" pr="a"/>)"
                        R"(<ignored value="x"/><text value="World" size="20" pr="b"/></r>)");
    ASSERT_EQ(label->labels().size(), 2u);
    EXPECT_EQ(at(0), engine::Point(0, 0));
    EXPECT_EQ(at(1), engine::Point(static_cast<int>(width(0)), 0));  // starts at the first's right end
    EXPECT_EQ(label->getContentSize().height, 20);                   // one line high
    EXPECT_EQ(label->labels()[0]->getColor(), engine::Color3B(255, 0, 0));
    EXPECT_EQ(label->labels()[1]->getColor(), engine::Color3B(255, 255, 255));
    EXPECT_EQ(top(), 500);

    // A first segment that ends within half a font size of the edge sends the next to a new line.
    const int w = measure("Hello", 20);
    label->setMaxWidth(w + 9);
    label->parserString(R"(<r><text value="Hello" size="20"/><text value="World" size="20"/></r>)");
    ASSERT_EQ(label->labels().size(), 2u);
    EXPECT_EQ(at(0), engine::Point(0, 20));
    EXPECT_EQ(at(1), engine::Point(0, 0));
    EXPECT_EQ(label->getContentSize().height, 40);
    EXPECT_EQ(top(), 500);
}

TEST_F(LabelExTest, ASegmentThatOverflowsWrapsIntoTheRoomLeft) {
    label->setMaxWidth(100);
    label->parserString(R"(<r><text value="一二" size="20"/><text value="三四五六七八九" size="20"/></r>)");
    // Line one: the first segment, then as many characters of the second as the estimate (20 each)
    // lets into the room left; line two the rest.
    const size_t room = static_cast<size_t>((100 - measure("一二", 20)) / 20);
    const std::string second = "三四五六七八九";
    ASSERT_EQ(label->labels().size(), 3u);
    EXPECT_EQ(label->labels()[1]->getString(), second.substr(0, room * 3));
    EXPECT_EQ(label->labels()[2]->getString(), second.substr(room * 3));
    EXPECT_EQ(at(0).y, 20);
    EXPECT_EQ(at(1).y, 20);
    EXPECT_EQ(at(2), engine::Point(0, 0));
    EXPECT_EQ(label->getContentSize().height, 40);
}

TEST_F(LabelExTest, GetPropertyNamesTheSegmentUnderAPoint) {
    label->setMaxWidth(400);
    label->parserString(
        R"(<r><text value="Hello" size="20" pr="first"/><text value="World" size="20" pr="link:7"/></r>)");
    const engine::Point origin = label->getPosition();
    const int inSecond = static_cast<int>(origin.x + width(0) + width(1) / 2);
    EXPECT_EQ(label->getProperty(inSecond, static_cast<int>(origin.y) + 10), "link:7");
    EXPECT_EQ(label->getProperty(static_cast<int>(origin.x) + 2, static_cast<int>(origin.y) + 10), "first");
    EXPECT_EQ(label->getProperty(static_cast<int>(origin.x) + 2, static_cast<int>(origin.y) + 300), "");
    // The other forms leave no properties.
    label->setString("一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十");  // wrapped: lines
    ASSERT_FALSE(label->labels().empty());
    EXPECT_EQ(label->getProperty(static_cast<int>(label->getPositionX()) + 2,
                                 static_cast<int>(label->getPositionY()) + 5),
              "");
    label->parserString2(R"(<r><text value="Hello" pr="x"/></r>)");
    EXPECT_EQ(label->getProperty(static_cast<int>(origin.x) + 2, static_cast<int>(origin.y) + 5), "");
}

TEST_F(LabelExTest, ParserString2PutsSegmentsSideBySideOnTheBaseline) {
    label->setFixedFontSize(16);
    label->parserString2(
        R"(<r><text value="ab" size="40"/><text value="cd" font="DejaVuSans.ttf"/><text value="e"/></r>)");
    ASSERT_EQ(label->labels().size(), 3u);
    float x = 0;
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(at(i), engine::Point(static_cast<int>(x), 0)) << i;
        EXPECT_EQ(label->labels()[i]->getFontSize(), 16);
        x = static_cast<int>(x) + width(i);
    }
    EXPECT_EQ(label->labels()[2]->getFontName(), "DejaVuSans.ttf");  // a font stays in force
    EXPECT_FLOAT_EQ(label->getContentSize().width, x);
}

TEST_F(LabelExTest, BadMarkupShowsNothingOrStopsAtTheBadSegment) {
    label->setMaxWidth(200);
    struct Case {
        const char* markup;
        size_t labels;
        const char* logged;
    } cases[] = {
        {"", 0, ""},
        {"not xml at all <", 0, ""},
        {"<r/>", 0, "markup without child elements"},
        {"<r><text value=\"a\"/><text/><text value=\"b\"/></r>", 1, "text element without value"},
        {"<r><text value=\"a\" size=\"x\" color=\"1,2\" unknown=\"1\"/></r>", 1, nullptr},
        {"<r><text value=\"a\" size=\"2147483647\"/><text value=\"b\" size=\"-9\"/></r>", 2, nullptr},
        {"<r><text value=\"\xff\xfe\"/></r>", 0, "UTF-8"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        label->parserString(c.markup);
        EXPECT_EQ(label->labels().size(), c.labels) << c.markup;
        if (c.logged) EXPECT_TRUE(log.contains(c.logged)) << c.markup;
        if (!c.logged) EXPECT_TRUE(log.lines().empty()) << c.markup;
        label->parserString2(c.markup);
        EXPECT_EQ(label->labels().size(), c.labels) << c.markup;
    }
    // Without a maximum width the flowing form shows nothing.
    label->setMaxWidth(0);
    label->parserString(R"(<r><text value="a"/></r>)");
    EXPECT_TRUE(label->labels().empty());
}

TEST_F(LabelExTest, HugeAndBrokenTextsAreCutAtACharacterBoundary) {
    LogCapture log;
    std::string huge;
    while (huge.size() < 1024 * 1024) huge += "中a";
    label->setString(huge);
    EXPECT_LE(label->getString().size(), XLabelEx::kMaxTextBytes);
    EXPECT_EQ(label->getString().size() % 4, 0u);  // whole "中a" pairs only
    EXPECT_EQ(log.count("text of 1048576 bytes is longer than 65536"), 1);

    // Extreme sizes and spaces stay within the layout's bounds.
    label->setMaxWidth(2147483647);
    EXPECT_EQ(label->getMaxWidth(), XLabelEx::kMaxLayoutWidth);
    label->setMaxWidth(30);
    label->setRowSpace(2147483647);
    EXPECT_EQ(label->getRowSpace(), XLabelEx::kMaxRowSpace);
    label->setFontSize(20);
    label->setString("一二三四五六");  // one character per line, 10000 apart
    ASSERT_EQ(label->lines().size(), 6u);
    EXPECT_EQ(label->getContentSize().height, 20 * 6 + XLabelEx::kMaxRowSpace * 5);
    EXPECT_EQ(top(), 500);
    label->setFixedFontSize(2147483647);
    label->parserString(R"(<r><text value="一二三"/><text value="x" size="-5"/></r>)");
    EXPECT_EQ(label->labels().at(0)->getFontSize(), XLabelEx::kMaxFontSize);
    EXPECT_EQ(top(), 500);

    log.clear();
    label->setString(std::string("ok\xe4\xb8", 4));  // a character cut short
    EXPECT_EQ(label->getString(), "ok");
    EXPECT_EQ(log.count("not UTF-8"), 1);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].tag, "ui");
    EXPECT_EQ(log.lines()[0].text.rfind("rich text label: ", 0), 0u) << log.lines()[0].text;
}

}  // namespace
