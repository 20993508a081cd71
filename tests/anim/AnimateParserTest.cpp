// The animation-file player: sprite paths and lookups, building cells from placements (boxes, draw
// order, zoom), the operations on the current animation, the action poll, copies, and bad files.
#include <gtest/gtest.h>

#include "AnimTestSupport.h"
#include "GameClient/anim/CAnimateCell.h"
#include "GameClient/anim/CAnimateParser.h"
#include "engine/actions/CallFunc.h"
#include "engine/base/MessageBox.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Sprite.h"
#include "support/LogCapture.h"

namespace {

// Counts the calls of its callback.
class Counter : public engine::Ref {
public:
    void hit() { ++hits; }
    int hits = 0;
};

class AnimateParserTest : public AnimFixture {
protected:
    // The list of shown boxes outlives a test, and the tests compare its exact size, so it has to
    // start empty.
    void SetUp() override {
        AnimFixture::SetUp();
        engine::clearShownMessageBoxes();
    }
    // A parser on the scene with `path` loaded.
    CAnimateParser* load(const std::string& path) {
        // The scene keeps the parser alive, so callers can use the plain pointer until it is
        // removed. The parser is returned whether or not the file could be read, which the tests
        // of bad files rely on.
        CAnimateParser* parser = CAnimateParser::create();
        scene()->addChild(parser);
        parser->parseFile(path);
        return parser;
    }
    // `i` counts the parser's children. After a load, child 0 is the hidden sheet image and the
    // animations start at 1; in a parser made by copyAnimate they start at 0. A child of another
    // type gives null.
    static CAnimation* animationAt(CAnimateParser* parser, size_t i) {
        return dynamic_cast<CAnimation*>(parser->getChildren().at(i));
    }
    // `i` is the position among the children, not the cell's index attribute, which may repeat or
    // start anywhere.
    static CAnimateCell* cellOf(CAnimation* animation, size_t i) {
        return dynamic_cast<CAnimateCell*>(animation->getChildren().at(i));
    }
};

TEST_F(AnimateParserTest, SpritePathsSplitAfterTheFirstSlash) {
    using V = std::vector<std::string>;
    // Whatever stands before the first slash is dropped along with it, and the rest is split at
    // each further slash. "/a//b" leaves "a//b" and so a, "", b, while "body/arm" loses its
    // "body". A name without a slash is kept whole. Even "" gives one empty part, so the list is
    // not empty.
    const struct {
        const char* name;
        V parts;
    } cases[] = {
        {"/body/arm", {"body", "arm"}},
        {"body/arm", {"arm"}},
        {"/arm", {"arm"}},
        {"arm", {"arm"}},
        {"/a//b", {"a", "", "b"}},
        {"", {""}},
        {"/", {""}},
        {"a/", {""}},
    };
    for (const auto& c : cases) EXPECT_EQ(CAnimateParser::splitSpritePath(c.name), c.parts) << c.name;
}

TEST_F(AnimateParserTest, SpriteLookupDescendsFoldersThenNamesTheSprite) {
    // The file holds no animations; loading it is enough to give the parser the sprite tree of
    // sheet.xml.
    CAnimateParser* parser = load(putAnim("a.anim", ""));
    const struct {
        const char* name;
        float textureX;  // of the rectangle found; -1 = none
    } cases[] = {
        {"/body/arm", 16},  // folder body, then its arm
        {"body/arm", 48},   // arm among the root folder's children
        {"/red", 0},       {"/body/leg", 32}, {"/a//b", 0}, {"/body/none", -1},
        {"/none/arm", -1}, {"/body", -1},  // a one-component path names the folder itself, which has no
                                           // rectangle here
    };
    for (const auto& c : cases) {
        engine::Sprite* sprite = parser->getSpriteByPath(CAnimateParser::splitSpritePath(c.name));
        if (c.textureX < 0) {
            // Either a null sprite or one of zero width counts as nothing found, because a path
            // that ends on a folder may still give a sprite, just without a rectangle.
            EXPECT_TRUE(!sprite || sprite->getContentSize().width == 0) << c.name;
            continue;
        }
        ASSERT_TRUE(sprite) << c.name;
        EXPECT_FLOAT_EQ(sprite->getTextureRect().origin.x, c.textureX) << c.name;
    }
    // An empty path has no sprite to name and gives null.
    EXPECT_EQ(parser->getSpriteByPath({}), nullptr);
}

TEST_F(AnimateParserTest, CellsTakeTheirPlacementsAndBoundingBoxes) {
    // The sq sprite is 20 x 20. Placed at (10, 10) it gives a cell of 30 x 30, 10 + 20 each way;
    // at (-10, -10) the cell stays 20 x 20. A cell without sprites, or whose sprite is missing,
    // still counts as a cell but has size 0.
    CAnimateParser* parser = load(putAnim("a.anim", R"(
      <anim name="walk" loops="3">
        <cell index="7" delay="2"><spr name="/sq" x="10" y="10"/></cell>
        <cell index="8" delay="3"><spr name="/sq" x="-10" y="-10" angle="12.5" flipH="1" flipV="2"/></cell>
        <cell index="9"/>
        <cell index="10"><spr name="/missing"/></cell>
      </anim>)"));
    // The hidden sheet image, then the animation.
    ASSERT_EQ(parser->getChildrenCount(), 2u);
    EXPECT_FALSE(parser->getChildren()[0]->isVisible());
    CAnimation* walk = animationAt(parser, 1);
    ASSERT_TRUE(walk);
    EXPECT_EQ(walk->getName(), "walk");
    EXPECT_EQ(walk->getLoop(), 3);
    EXPECT_EQ(walk->getMaxCellNum(), 4);
    // Loading selects nothing: the animation stays hidden until setAnimation, although its first
    // cell is already current and visible within it.
    EXPECT_FALSE(walk->isVisible());
    EXPECT_EQ(walk->getCurrCell(), cellOf(walk, 0));
    EXPECT_EQ(parser->getAnimation(), nullptr);

    const struct {
        int index;
        float delay;
        engine::Size size;
    } cells[] = {{7, 2, {30, 30}}, {8, 3, {20, 20}}, {9, 0, {0, 0}}, {10, 0, {0, 0}}};
    for (size_t i = 0; i < 4; ++i) {
        CAnimateCell* cell = cellOf(walk, i);
        EXPECT_EQ(cell->getIndex(), cells[i].index);
        EXPECT_EQ(cell->getDelay(), cells[i].delay);
        EXPECT_EQ(cell->getContentSize(), cells[i].size) << i;
        EXPECT_EQ(cell->isVisible(), i == 0);
    }
    // The animation's size is its last cell's.
    EXPECT_EQ(walk->getContentSize(), engine::Size(0, 0));
    auto* sprite = dynamic_cast<engine::Sprite*>(cellOf(walk, 1)->getChildren().at(0));
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->getPosition(), engine::Point(-10, 10));  // y grows downwards in the file
    EXPECT_FLOAT_EQ(sprite->getRotation(), 12.5f);
    EXPECT_TRUE(sprite->isFlipX());
    // flipV is "2" in the file, so a flag need not be exactly 1 to count as set.
    EXPECT_TRUE(sprite->isFlipY());
}

TEST_F(AnimateParserTest, FirstWrittenOfEqualLayersIsDrawnOnTop) {
    CAnimateParser* parser = load(putAnim("a.anim", R"(
      <anim name="a"><cell>
        <spr name="/red" x="0" y="0"/><spr name="/green" x="0" y="0"/><spr name="/blue" x="0" y="0" z="2"/>
      </cell></anim>)"));
    // Loaded animations are hidden, so without this call no block would be drawn.
    parser->setAnimation("a");
    parser->setPosition(100, 100);
    step();
    // Blue (z 2) lies below both; red, written first, over green.
    EXPECT_TRUE(colourNear(pixelAtDesign(100, 100), kRed));
    CAnimateCell* cell = cellOf(animationAt(parser, 1), 0);
    ASSERT_EQ(cell->getChildrenCount(), 3u);
    // Children are drawn from first to last, so the rectangle at x 32, blue, at position 0 is the
    // bottom one.
    EXPECT_FLOAT_EQ(dynamic_cast<engine::Sprite*>(cell->getChildren()[0])->getTextureRect().origin.x, 32);
    // The file's z is negated: a larger z in the file means further back.
    EXPECT_EQ(cell->getChildren()[0]->getZOrder(), -2);
}

TEST_F(AnimateParserTest, ZoomScalesTheParser) {
    LogCapture log;
    // The scale is 1 / zoom, so zoom 2 gives 0.5 and -4 gives -0.25. Zero, nan and text that is no
    // number have no usable inverse; they give scale 1 and a warning.
    const struct {
        const char* attrs;
        float scale;
        bool warned;
    } cases[] = {
        {"", 1.0f, false},
        {"zoom=\"2\"", 0.5f, false},
        {"zoom=\"-4\"", -0.25f, false},  // a negative zoom mirrors
        {"zoom=\"-0.5\"", -2.0f, false},
        {"zoom=\"0\"", 1.0f, true},
        {"zoom=\"-0\"", 1.0f, true},
        {"zoom=\"nan\"", 1.0f, true},
        {"zoom=\"x\"", 1.0f, true},
        {"zoom=\"1e-300\"", 1.0f, true},  // 0 once it is a float
    };
    for (const auto& c : cases) {
        // Without this, the warning of an earlier case would still be found for a later one.
        log.clear();
        CAnimateParser* parser = load(putAnim("z.anim", "<anim name=\"a\"/>", c.attrs));
        EXPECT_FLOAT_EQ(parser->getScaleX(), c.scale) << c.attrs;
        EXPECT_FLOAT_EQ(parser->getScaleY(), c.scale) << c.attrs;
        EXPECT_EQ(log.contains("is zero or not a number, using 1"), c.warned) << c.attrs;
    }
}

TEST_F(AnimateParserTest, NegativeZoomDrawsMirrored) {
    // With zoom -1 the sprite's x of 20 counts to the left: 200 - 20 = 180. Unmirrored it would be
    // at 220, which is why that spot is checked to be not red.
    CAnimateParser* parser = load(
        putAnim("m.anim", R"(<anim name="a"><cell><spr name="/red" x="20"/></cell></anim>)", "zoom=\"-1\""));
    parser->setAnimation("a");
    parser->setPosition(200, 200);
    step();
    EXPECT_TRUE(colourNear(pixelAtDesign(180, 200), kRed));
    EXPECT_FALSE(colourNear(pixelAtDesign(220, 200), kRed));
}

TEST_F(AnimateParserTest, OperationsOnTheCurrentAnimation) {
    CAnimateParser* parser = load(putAnim("a.anim", R"(
      <anim name="a"><cell index="4" delay="3"><spr name="/red"/></cell><cell index="5" delay="3"/>
        <cell index="5" delay="1"/></anim>
      <anim name="b"><cell index="1" delay="1"><spr name="/green"/></cell></anim>)"));
    // With no current animation the getters give 0 or false instead of failing.
    EXPECT_EQ(parser->getCurCell(), 0);
    EXPECT_EQ(parser->getMaxCellNum(), 0);
    EXPECT_EQ(parser->getDelayTiem(), 0);
    EXPECT_FALSE(parser->getActionState());
    parser->play();  // nothing current: nothing happens

    parser->setAnimation("a");
    CAnimation* a = parser->getAnimation();
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->isVisible());
    // Selecting an animation also starts it; no call of play is needed.
    EXPECT_TRUE(parser->getActionState());
    EXPECT_EQ(parser->getMaxCellNum(), 3);
    // The total over the cells: 3 + 3 + 1.
    EXPECT_EQ(parser->getDelayTiem(), 7);
    // The size of the red block in the first cell, although the last cell is empty.
    EXPECT_EQ(parser->getContentSize(), engine::Size(16, 16));

    // Several cells of one index: all stay shown, the last is current; no match hides all.
    parser->setCurCell(5);
    EXPECT_EQ(shownCell(a), -2);
    EXPECT_EQ(a->getCurrCell(), cellOf(a, 2));
    EXPECT_EQ(parser->getCurCell(), 5);
    parser->setCurCell(99);
    EXPECT_EQ(shownCell(a), -1);
    EXPECT_EQ(a->getCurrCell(), cellOf(a, 2));

    // Speed changes compound; the sum is truncated: 3, 3, 1 at a quarter give 1.75.
    parser->setCellSpeed(0.5f);
    parser->setCellSpeed(0.5f);
    EXPECT_FLOAT_EQ(cellOf(a, 0)->getDelay(), 0.75f);
    EXPECT_EQ(parser->getDelayTiem(), 1);

    // The current name again does not restart it.
    step(3, CAnimation::kTickInterval);
    const int counter = a->getTickCounter();
    parser->setAnimation("a");
    EXPECT_EQ(a->getTickCounter(), counter);

    // Reaches all animations of the parser, not just the current one. The second argument sets the
    // remove-all flag and leaves remove-self off. The loop starts at 1 to pass over the sheet
    // image.
    parser->setLoop(4, true);
    for (size_t i = 1; i <= 2; ++i) {
        EXPECT_EQ(animationAt(parser, i)->getLoop(), 4);
        EXPECT_TRUE(animationAt(parser, i)->getRemoveAll());
        EXPECT_FALSE(animationAt(parser, i)->getRemoveSelf());
    }
    parser->setColor(engine::Color3B(1, 2, 3));
    // Checked on "b", which is not current: the colour goes down to the sprites of hidden
    // animations too.
    EXPECT_EQ(cellOf(animationAt(parser, 2), 0)->getChildren()[0]->getColor(), engine::Color3B(1, 2, 3));

    // Switching hides and stops the previous animation, so two are not shown at once.
    parser->setAnimation("b");
    EXPECT_FALSE(a->isVisible());
    EXPECT_FALSE(a->getActionState());
    EXPECT_EQ(parser->getAnimation()->getName(), "b");

    parser->stop();
    EXPECT_FALSE(parser->getActionState());
    // Stopping ends the playback but leaves the picture on screen.
    EXPECT_TRUE(parser->getAnimation()->isVisible());
}

TEST_F(AnimateParserTest, UnknownNamesAreLoggedAndTheCurrentStays) {
    LogCapture log;
    CAnimateParser* parser = load(putAnim("dir/a.anim", "<anim name=\"a\"><cell/></anim>"));
    put("dir/sheet.xml", kSheetXml);
    parser->setAnimation("a");
    parser->setAnimation("nope");
    EXPECT_TRUE(log.contains(scratchDir() + "dir/a.anim action not find nope"));
    EXPECT_EQ(parser->getAnimation()->getName(), "a");
    parser->setAnimation("");
    EXPECT_EQ(parser->getAnimation()->getName(), "a");
}

TEST_F(AnimateParserTest, PollRunsTheActionOnceAfterTheLastCycle) {
    CAnimateParser* parser =
        load(putAnim("a.anim", "<anim name=\"a\"><cell delay=\"2\"/><cell delay=\"2\"/></anim>"));
    parser->setAnimation("a");
    Counter* counter = new Counter();
    // One cycle is two cells of delay 2, so the 60 ticks below leave ample time for the cycle to
    // end and for the action to run a second time if it were not dropped.
    parser->playWithdAction(engine::CallFunc::create(counter, callfunc_selector(Counter::hit)), 1);
    parser->playWithdAction(nullptr, 5);  // ignored
    // The ignored call must not clear the action that is already waiting.
    ASSERT_TRUE(parser->getAction());
    step(60, CAnimation::kTickInterval);
    EXPECT_EQ(counter->hits, 1);
    EXPECT_EQ(parser->getAction(), nullptr);
    EXPECT_FALSE(parser->getActionState());
    // Every animation plays forever when next played.
    EXPECT_EQ(parser->getAnimation()->getLoop(), 0);
    parser->play();
    step(60, CAnimation::kTickInterval);
    EXPECT_TRUE(parser->getActionState());
    // The action was dropped after its run, so playing again does not repeat it.
    EXPECT_EQ(counter->hits, 1);
    // Gives back the reference that came from new. It comes last because hits is read until here.
    counter->release();
}

TEST_F(AnimateParserTest, CopiesShareTheFileButNotTheDocuments) {
    CAnimateParser* parser = load(putAnim("a.anim", R"(
      <anim name="a"><cell><spr name="/sq" x="10" y="10"/><spr name="/red" x="50" y="0"/><spr name="/gone"/></cell></anim>
      <anim name="b"><cell/></anim>)",
                                          "zoom=\"2\""));
    // One box, for "/gone", the single sprite missing from the sheet.
    ASSERT_EQ(engine::shownMessageBoxes().size(), 1u);
    CAnimateParser* copy = parser->copyAnimate();
    // The copy is not on the scene, so this reference is what keeps it alive through the test.
    engine::RefPtr<CAnimateParser> keep(copy);
    ASSERT_TRUE(copy);
    EXPECT_EQ(engine::shownMessageBoxes().size(), 1u);  // missing sprites are skipped silently
    // The two animations alone: a copy has no sheet image as its first child.
    ASSERT_EQ(copy->getChildrenCount(), 2u);
    // The file's zoom of 2 is not carried over; the loaded parser would have scale 0.5.
    EXPECT_FLOAT_EQ(copy->getScaleX(), 1.0f);
    EXPECT_EQ(copy->getAnimation(), nullptr);
    // A cell's size is that of the first found placement in file order.
    EXPECT_EQ(cellOf(animationAt(copy, 0), 0)->getContentSize(), engine::Size(20, 20));
    // The copy's first child is an animation: an unknown name falls back to it.
    copy->setAnimation("nope");
    EXPECT_EQ(copy->getAnimation(), animationAt(copy, 0));
    EXPECT_TRUE(copy->getActionState());
    // A parser that has loaded no file has nothing to copy.
    EXPECT_EQ(CAnimateParser::create()->copyAnimate(), nullptr);
}

TEST_F(AnimateParserTest, LoadingAgainReplacesTheContent) {
    const std::string first = putAnim("a.anim", "<anim name=\"a\"><cell><spr name=\"/red\"/></cell></anim>");
    const std::string second = putAnim("b.anim", "<anim name=\"b\"/><anim name=\"c\"/>");
    CAnimateParser* parser = load(first);
    parser->parseFile(first);  // the same path, nothing selected
    // Still the sheet image and one animation: the second load replaces the children and does not
    // add to them.
    EXPECT_EQ(parser->getChildrenCount(), 2u);
    parser->setAnimation("a");
    parser->parseFile(second);
    EXPECT_EQ(parser->getChildrenCount(), 3u);
    // The selected animation belonged to the old content, so the selection has to go with it; "a"
    // is not in the new file either.
    EXPECT_EQ(parser->getAnimation(), nullptr);
    EXPECT_EQ(parser->getCurrentFile(), second);
}

TEST_F(AnimateParserTest, BadFilesGiveAMessageAndNoCrash) {
    // "File error" and "... the sprite cannot be found in" as the message box gets them (GBK).
    const std::string fileError = "\xCE\xC4\xBC\xFE\xB4\xED\xCE\xF3";
    const std::string spriteMissing = "\xD6\xD0\xD5\xD2\xB2\xBB\xB5\xBD\xBE\xAB\xC1\xE9";
    std::string deep;
    // 600 nested folders, well-formed XML whose depth alone is the problem: the load ends in a
    // file error.
    for (int i = 0; i < 600; ++i) deep += "<d name=\"x\">";
    for (int i = 0; i < 600; ++i) deep += "</d>";
    // A sheet file that gives itself as its image, so the image cannot be read although the XML
    // can.
    put("self.xml",
        "<sheet name=\"self.xml\"><defs><dir><spr name=\"red\" w=\"16\" h=\"16\"/></dir></defs></sheet>");
    // A readable image, but a rectangle far outside it, with a negative corner and height and a
    // width at the top of the int range.
    put("huge.xml",
        "<sheet name=\"sheet.png\"><defs><dir><spr name=\"red\" x=\"-5\" y=\"2000000000\" "
        "w=\"2147483647\" h=\"-9\"/></dir></defs></sheet>");
    put("corrupt.png", "not an image");
    put("corrupt.xml", "<sheet name=\"corrupt.png\"><defs><dir><spr name=\"red\"/></dir></defs></sheet>");
    // A file that cannot be used gives a box with the bare path as message and the file error as
    // title. A sprite that cannot be found gives the path, the text and the sprite's name, under
    // the title "error". The absurd numbers give no box, since the sprite is found; that case is
    // about getting through the load and the ticks.
    const struct {
        const char* name;
        std::string file;  // the animation file's text; empty = no file
        std::string message;
        std::string title;
        int boxes;
    } cases[] = {
        {"missing file", "", "", fileError, 1},
        {"not XML", "<anim", "", fileError, 1},
        {"no spriteSheet", "<animations><anim name=\"a\"/></animations>", "", fileError, 1},
        {"missing sheet file",
         "<animations spriteSheet=\"none.xml\"><anim><cell><spr name=\"/red\"/></cell></anim></animations>",
         spriteMissing + "red", "error", 1},
        {"sheet that names itself",
         "<animations spriteSheet=\"self.xml\"><anim><cell><spr name=\"/red\"/></cell></anim></animations>",
         spriteMissing + "red", "error", 1},
        {"corrupt sheet image",
         "<animations spriteSheet=\"corrupt.xml\"><anim><cell><spr "
         "name=\"/red\"/></cell></anim></animations>",
         spriteMissing + "red", "error", 1},
        {"deep sprite tree", "<animations spriteSheet=\"sheet.xml\">" + deep + "</animations>", "", fileError,
         1},
        {"absurd numbers",
         "<animations spriteSheet=\"huge.xml\" zoom=\"1e999\"><anim loops=\"-99999999999\">"
         "<cell index=\"99999999999\" delay=\"-7\"><spr name=\"/red\" x=\"2147483647\" "
         "y=\"-2147483648\" z=\"-2147483648\" angle=\"nan\"/></cell></anim></animations>",
         "", "", 0},
    };
    for (const auto& c : cases) {
        // Names the case in the failure output, as all cases share the same lines.
        SCOPED_TRACE(c.name);
        engine::clearShownMessageBoxes();
        // An empty text stands for the case without a file, so the path points at one that was not
        // written.
        const std::string path = c.file.empty() ? scratchDir() + "absent.anim" : put("bad.anim", c.file);
        CAnimateParser* parser = load(path);
        const auto& boxes = engine::shownMessageBoxes();
        ASSERT_EQ(static_cast<int>(boxes.size()), c.boxes);
        if (c.boxes) {
            EXPECT_EQ(boxes[0].message, path + c.message);
            EXPECT_EQ(boxes[0].title, c.title);
        }
        // After a failed load there may be nothing to select or play; these calls must still go
        // through.
        parser->setAnimation("a");
        parser->play();
        step(3, CAnimation::kTickInterval);
        // Takes the parser off the scene, so that the next case's steps do not run it again.
        parser->removeFromParent();
    }
}

TEST_F(AnimateParserTest, MissingSpritesAreShownAsTextInTheLogAndBoundedInBoxes) {
    LogCapture log;
    std::string cells;
    // Forty different names, gone0 to gone39, so each cell misses a sprite of its own.
    for (int i = 0; i < 40; ++i) cells += "<cell><spr name=\"/gone" + std::to_string(i) + "\"/></cell>";
    const std::string path = putAnim("a.anim", "<anim name=\"a\">" + cells + "</anim>");
    load(path);
    // The boxes stop at 16 for this load; the remaining 40 - 16 = 24 are summed up in one log
    // line. Counted before the second load, which fails too.
    EXPECT_EQ(engine::shownMessageBoxes().size(), 16u);
    // The log is searched for readable text, unlike the box messages, which are compared as GBK
    // bytes.
    EXPECT_TRUE(log.contains(path + "中找不到精灵gone0"));
    EXPECT_TRUE(log.contains("24 more sprites not found"));
    load(scratchDir() + "absent.anim");
    EXPECT_TRUE(log.contains("文件错误: " + scratchDir() + "absent.anim"));
}

}  // namespace
