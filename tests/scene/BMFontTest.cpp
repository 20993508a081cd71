// Bitmap fonts from AngelCode text files: the parsed metrics, the label's glyph layout and content
// size, drawing, and clean refusals of missing or malformed fonts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/resources/FileUtils.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/BMFontConfiguration.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/Scene.h"
#include "support/LogCapture.h"
#include "support/RenderFixture.h"
#include "support/TestPaths.h"

using engine::BMFontConfiguration;
using engine::Color4B;
using engine::LabelBMFont;
using engine::Rect;
using engine::Size;

namespace {

class BMFontTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        ASSERT_TRUE(writeDigitsFont());
        engine::FileUtils::instance().setSearchPaths({scratchDir()});
    }
    void TearDown() override {
        BMFontConfiguration::purgeCache();
        RenderFixture::TearDown();
    }
};

TEST_F(BMFontTest, ParsesTheFontFile) {
    BMFontConfiguration* config = BMFontConfiguration::cached("digits.fnt");
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(BMFontConfiguration::cached(scratchDir() + "digits.fnt"), config);
    EXPECT_EQ(config->getLineHeight(), 20);
    EXPECT_EQ(config->getBase(), 16);
    EXPECT_EQ(config->charCount(), 4u);
    ASSERT_EQ(config->getPages().count(0), 1u);
    EXPECT_EQ(config->getPages().at(0), scratchDir() + "digits page.png");  // quoted name with a blank
    const engine::BMFontChar* zero = config->findChar('0');
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(zero->rect, Rect(0, 0, 8, 12));
    EXPECT_EQ(zero->xOffset, 1);
    EXPECT_EQ(zero->yOffset, 4);
    EXPECT_EQ(zero->xAdvance, 10);
    EXPECT_EQ(config->kerning('0', '1'), -2);
    EXPECT_EQ(config->kerning('1', '0'), 0);
    EXPECT_NE(config->findChar(0x4E2D), nullptr);
}

TEST_F(BMFontTest, LabelLaysOutGlyphsWithKerning) {
    LabelBMFont* label = LabelBMFont::create("01", "digits.fnt");
    ASSERT_NE(label, nullptr);
    std::vector<Rect> glyphs = label->glyphRects();
    ASSERT_EQ(glyphs.size(), 2u);
    // '0' at pen 0 + xoffset 1, 4 below the line's top (20): y from 16 - 12 = 4.
    EXPECT_EQ(glyphs[0], Rect(1, 4, 8, 12));
    // Pen 10, kerning -2, xoffset 1.
    EXPECT_EQ(glyphs[1], Rect(9, 4, 6, 12));
    EXPECT_EQ(label->getContentSize(), Size(18, 20));
    EXPECT_EQ(label->getAnchorPoint(), engine::Point(0.5f, 0.5f));

    // Lines stack downwards and are aligned inside the widest; unknown characters are skipped.
    label->setAlignment(engine::TextHAlignment::Center);
    label->setString("0\n0?0");
    glyphs = label->glyphRects();
    ASSERT_EQ(glyphs.size(), 3u);
    EXPECT_EQ(label->getContentSize(), Size(20, 40));
    EXPECT_EQ(glyphs[0], Rect(1 + 5, 24, 8, 12));
    EXPECT_EQ(glyphs[1], Rect(1, 4, 8, 12));
    EXPECT_EQ(glyphs[2], Rect(11, 4, 8, 12));

    // UTF-8 text finds the Chinese glyph.
    label->setString("\xE4\xB8\xAD");
    EXPECT_EQ(label->glyphCount(), 1u);
    EXPECT_EQ(label->getContentSize(), Size(18, 20));
    label->setString("");
    EXPECT_EQ(label->getContentSize(), Size(0, 0));
}

TEST_F(BMFontTest, GlyphsAreDrawnInTheLabelsColour) {
    LabelBMFont* label = LabelBMFont::create("00", "digits.fnt");
    ASSERT_NE(label, nullptr);
    label->setAnchorPoint(engine::Point(0, 0));
    label->setPosition(100, 100);
    label->setScale(4);
    label->setColor(engine::Color3B(255, 0, 0));
    scene()->addChild(label);
    step();
    // Glyph 0 covers x 1..9, y 4..16 (times 4 from (100, 100)).
    EXPECT_TRUE(colourNear(pixelAtDesign(100 + 5 * 4, 100 + 10 * 4), Color4B(255, 0, 0, 255)));
    // Between the glyphs (x 9..11) nothing is drawn.
    EXPECT_TRUE(colourNear(pixelAtDesign(100 + 10 * 4, 100 + 10 * 4), Color4B(0, 0, 0, 255)));
}

TEST_F(BMFontTest, MissingFontOrPageGivesNoLabelAndOneLogLine) {
    {
        LogCapture log;
        EXPECT_EQ(LabelBMFont::create("0", "nothere.fnt"), nullptr);
        EXPECT_EQ(log.count("nothere.fnt"), 1);
    }
    ASSERT_TRUE(
        writeFile(scratchDir() + "lost.fnt", "common lineHeight=20 base=16\npage id=0 file=\"lost.png\"\n"));
    {
        LogCapture log;
        EXPECT_EQ(LabelBMFont::create("0", "lost.fnt"), nullptr);
        EXPECT_EQ(log.count("lost.png"), 2);  // the texture cache's line and the label's
    }
}

TEST_F(BMFontTest, MalformedFontsAreRefused) {
    const char* page = "page id=0 file=\"p.png\"\n";
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"no common line", std::string(page)},
        {"no page 0", "common lineHeight=20\npage id=1 file=\"p.png\"\n"},
        {"zero line height", "common lineHeight=0\n" + std::string(page)},
        {"number with junk", "common lineHeight=20x\n" + std::string(page)},
        {"huge number", "common lineHeight=99999999999999999999\n" + std::string(page)},
        {"unterminated quote", "common lineHeight=20\npage id=0 file=\"p.png\n"},
        {"field without value", "common lineHeight\n" + std::string(page)},
        {"negative width",
         "common lineHeight=20\n" + std::string(page) + "char id=65 x=0 y=0 width=-1 height=2\n"},
        {"char on a missing page",
         "common lineHeight=20\n" + std::string(page) + "char id=65 x=0 y=0 width=1 height=2 page=3\n"},
        {"code point too large",
         "common lineHeight=20\n" + std::string(page) + "char id=1114112 x=0 y=0 width=1 height=2\n"},
        {"page id out of range", "common lineHeight=20\npage id=999 file=\"p.png\"\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_EQ(BMFontConfiguration::createWithText(c.text, "/fonts/", "bad.fnt"), nullptr);
        EXPECT_EQ(log.count("bad.fnt"), 1);
    }
    // Windows line ends and unknown lines are fine.
    BMFontConfiguration* ok = BMFontConfiguration::createWithText(
        "info face=\"x\"\r\ncommon lineHeight=9\r\nmystery a=1\r\n" + std::string(page), "/fonts/", "ok.fnt");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->getLineHeight(), 9);
    EXPECT_EQ(ok->getPages().at(0), "/fonts/p.png");
}

}  // namespace

namespace {

// When the director ends, the caches let go of what they hold: a configuration a label still uses
// lives on with the label; the page texture and sprite frames nothing uses are dropped.
TEST_F(BMFontTest, TheDirectorsEndEmptiesTheCaches) {
    LabelBMFont* label = LabelBMFont::create("12", "digits.fnt");
    ASSERT_NE(label, nullptr);
    label->retain();
    BMFontConfiguration* config = BMFontConfiguration::cached("digits.fnt");
    ASSERT_NE(config, nullptr);
    step();  // the pool lets go of what the loading autoreleased
    const uint32_t held = config->referenceCount();
    ASSERT_TRUE(writePng(scratchDir() + "spare.png", 2, 2, [](int, int) { return Color4B(1, 2, 3, 255); }));
    ASSERT_NE(engine::TextureCache::instance().addImage("spare.png"), nullptr);
    director().end();
    step();
    EXPECT_EQ(config->referenceCount(), held - 1);  // the cache's reference went
    EXPECT_EQ(label->getString(), "12");
    EXPECT_EQ(engine::TextureCache::instance().textureForKey("spare.png"), nullptr);
    EXPECT_NE(engine::TextureCache::instance().textureForKey("digits page.png"), nullptr);  // the label's
    label->release();
    // Asking again reads the file again.
    BMFontConfiguration* again = BMFontConfiguration::cached("digits.fnt");
    ASSERT_NE(again, nullptr);
    step();
    EXPECT_EQ(again->referenceCount(), 1u);
}

}  // namespace
