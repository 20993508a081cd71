// The animation player from the outside: the layout file's `animate` element and its checks, the
// script binding, and the previewer's frames checked against playback, pixel by pixel.
#include <gtest/gtest.h>

#include <memory>

#include "AnimTestSupport.h"
#include "GameClient/anim/CAnimateCell.h"
#include "GameClient/anim/CAnimateParser.h"
#include "GameClient/binding/ClientBinding.h"
#include "GameClient/devtools/AnimPreviewer.h"
#include "GameClient/ui/CWndSysHelper.h"
#include "GameClient/ui/LayoutChecker.h"
#include "GameClient/ui/LayoutDiagnostics.h"
#include "GameClient/ui/XWindow.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/Texture2D.h"
#include "engine/scene/Scene.h"
#include "support/LuaRunner.h"

namespace {

// Gathers the checker's messages in memory so a test can compare them as one list, order included.
// The first argument of write is dropped; an entry keeps the number and the text, as in "3:
// <animate>: ...", where 3 is the line of the element in the layout document.
class CollectingDiagnostics : public LayoutDiagnostics {
public:
    std::vector<std::string> lines;

protected:
    void write(const std::string&, int line, const std::string& message) override {
        lines.push_back(std::to_string(line) + ": " + message);
    }
};

// Three cells: red at the left, green in the middle, blue at the right, delays 2, 1, 3.
const char* const kStripes = R"(
  <anim name="stripes" loops="1">
    <cell index="10" delay="2"><spr name="/red" x="-20" y="0"/></cell>
    <cell index="11" delay="1"><spr name="/green" x="0" y="0"/></cell>
    <cell index="12" delay="3"><spr name="/blue" x="20" y="0"/></cell>
  </anim>)";

class AnimLayoutTest : public AnimFixture {
protected:
    // Parses a layout snippet and returns its root element, which belongs to m_document. The next
    // call replaces that document and destroys the earlier tree, so an element must be used up
    // before another is asked for. The tests keep to this by passing the result straight into
    // CreateXWindow.
    TiXmlElement* element(const std::string& xml) {
        m_document = std::make_unique<TiXmlDocument>();
        m_document->SetValue("layout.xml");
        m_document->Parse(xml.c_str());
        return m_document->RootElement();
    }
    std::unique_ptr<TiXmlDocument> m_document;
};

TEST_F(AnimLayoutTest, AnimateElementBuildsAPlayingParser) {
    putAnim("a.anim", kStripes);
    XWindow* window = XWindow::create();
    scene()->addChild(window);
    // The element sets loop="2" while the file says loops="1", so the getLoop check below shows
    // that the layout's value wins. Of the rect, the test looks only at the first two numbers,
    // which become the position (100, 50).
    engine::Node* node = g_WndSysHelper.CreateXWindow(
        window, element(R"(<animate id="7" zorder="3" file="a.anim" animation="stripes" state="play" loop="2"
                                    rect="100,50,64,32" caption="ignored"/>)"));
    // CreateXWindow returns a plain node. The cast and the assertion after it prove the type
    // before the parser is dereferenced.
    auto* parser = dynamic_cast<CAnimateParser*>(node);
    ASSERT_TRUE(parser);
    EXPECT_EQ(parser->getParent(), window);
    EXPECT_EQ(parser->getTag(), 7);
    EXPECT_EQ(parser->getZOrder(), 3);
    EXPECT_EQ(parser->getPosition(), engine::Point(100, 50));
    ASSERT_TRUE(parser->getAnimation());
    EXPECT_EQ(parser->getAnimation()->getLoop(), 2);
    EXPECT_TRUE(parser->getActionState());

    // "stop" stops it; another state does nothing; no state at all is malformed.
    auto* stopped = dynamic_cast<CAnimateParser*>(g_WndSysHelper.CreateXWindow(
        window, element(R"(<animate file="a.anim" animation="stripes" state="stop"/>)")));
    ASSERT_TRUE(stopped);
    EXPECT_FALSE(stopped->getActionState());
    auto* other = dynamic_cast<CAnimateParser*>(g_WndSysHelper.CreateXWindow(
        window, element(R"(<animate file="a.anim" animation="stripes" state="x"/>)")));
    ASSERT_TRUE(other);
    // Still true although the state was neither "play" nor "stop": choosing an animation already
    // sets it going, and an unknown state leaves that alone.
    EXPECT_TRUE(other->getActionState());
    EXPECT_EQ(g_WndSysHelper.CreateXWindow(window, element(R"(<animate file="a.anim"/>)")), nullptr);
}

TEST_F(AnimLayoutTest, CheckerReportsProblemsOfTheAnimationAndItsSheet) {
    putAnim("a.anim", kStripes);
    // One file with four faults: a zoom of zero, a sprite the sheet lacks, a name used twice, and
    // a second animation without cells. The checker has to go on after the first fault for the
    // expected list to come out.
    putAnim("bad.anim", R"(<anim name="x"><cell><spr name="/body/none"/></cell></anim><anim name="x"/>)",
            "zoom=\"0\"");
    // Written with put rather than putAnim because this file must have a root element without a
    // spriteSheet attribute.
    put("nosheet.anim", "<animations/>");
    TiXmlDocument document("layout.xml");
    document.Parse(R"(<root><screen id="1" rect="0,0,10,10">
        <animate file="a.anim" animation="stripes" state="play"/>
        <animate file="a.anim" animation="walk" state="go"/>
        <animate file="bad.anim" state="stop"/>
        <animate file="nosheet.anim" state="stop"/>
        <animate file="absent.anim" state="play"/>
      </screen></root>)");
    CollectingDiagnostics diag;
    EXPECT_EQ(LayoutChecker::checkDocument(document, diag), 8);
    EXPECT_EQ(
        diag.lines,
        (std::vector<std::string>{
            "3: <animate>: attribute \"animation\": no animation \"walk\" in \"a.anim\"",
            "3: <animate>: attribute \"state\": \"go\" is neither \"play\" nor \"stop\" (it does nothing)",
            "4: <animate>: attribute \"file\": bad.anim:1: zoom \"0\" is zero or not a number",
            "4: <animate>: attribute \"file\": bad.anim:1: sprite \"/body/none\" not found in sheet.xml",
            "4: <animate>: attribute \"file\": bad.anim:1: animation \"x\" is defined twice; the first is "
            "used",
            "4: <animate>: attribute \"file\": bad.anim:1: animation \"x\" has no cells",
            "5: <animate>: attribute \"file\": nosheet.anim:1: the root element has no spriteSheet attribute",
            "6: <animate>: attribute \"file\": file \"absent.anim\" not found",
        }));
}

class AnimScriptTest : public AnimFixture {
protected:
    void SetUp() override {
        AnimFixture::SetUp();
        registerClientBinding();
        lua = std::make_unique<LuaRunner>();
        putAnim("a.anim", kStripes);
    }
    // The Lua state goes first, while the engine objects its variables refer to can still exist;
    // then the pool drops what the scripts created, and only then does the base fixture shut down.
    // Left to the unique_ptr alone, the state would outlive the fixture's TearDown, since members
    // are destroyed after it.
    void TearDown() override {
        lua.reset();
        engine::AutoreleasePool::instance().drain();
        AnimFixture::TearDown();
    }
    std::unique_ptr<LuaRunner> lua;
};

TEST_F(AnimScriptTest, ScriptsDriveTheParserAndItsAnimations) {
    // The variables are globals on purpose, as the later chunks and expressions read them. The
    // retain keeps p alive independently of the autorelease pool and is balanced by the release at
    // the end of the test.
    ASSERT_TRUE(lua->run(R"(
        p = CAnimateParser:create()
        p:retain()
        p:parseFile("a.anim")
        p:setAnimation("stripes")
        p:setCellSpeed(0.5)
        anim = p:getAnimation("")
        cell = anim:getCurrCell()
        sprite = p:getSpriteByPath({"body", "arm"})
        copy = p:copyAnimate()
    )"));
    EXPECT_EQ(lua->text("anim:getName()"), "stripes");
    EXPECT_EQ(lua->number("p:getMaxCellNum()"), 3);
    // The cell speed of 0.5 halves the delays 2, 1 and 3, which add up to 6, so the total is 3.
    // For the same reason the first cell's delay reads 1 below instead of 2.
    EXPECT_EQ(lua->number("p:getDelayTiem()"), 3);
    EXPECT_EQ(lua->number("cell:getIndex()"), 10);
    EXPECT_EQ(lua->number("cell:getDelay()"), 1);
    EXPECT_TRUE(lua->truth("p:getActionState()"));
    EXPECT_EQ(lua->number("sprite:getContentSize().width"), 16);
    // The copy exists but reports no cells, so it does not bring along the animation selected in
    // p.
    EXPECT_TRUE(lua->truth("copy ~= nil and copy:getMaxCellNum() == 0"));
    // Many of these calls are made only to show that the binding accepts them without a script
    // error; the checks after the chunk look at just a few results.
    ASSERT_TRUE(lua->run(R"(
        anim:setLoop(2, false)
        anim:setRemoveAll(true)
        anim:slowMotion(0.5, 1)
        anim:update(0.03)
        anim:reverse()
        anim:stop()
        p:setLoop(3)
        p:setCurCell(12)
        p:setColor(Color3B(9, 8, 7))
        p:setZorder(4)
        c = CAnimateCell:create()
        c:setIndex(5)
        c:setDelay(2.5)
        a = CAnimation:create()
        a:setName("made")
        a:setCurrCell(c)
        a:stopSlowMotion(0)
        p:playWithdAction(DelayTime:create(1), 1)
    )"));
    // setCurCell and getCurCell work with the cell's index attribute, not its place in the list:
    // 12 is the third cell of the stripes.
    EXPECT_EQ(lua->number("p:getCurCell()"), 12);
    EXPECT_EQ(lua->number("anim:getLoop()"), 1);  // playWithdAction set it last
    EXPECT_EQ(lua->number("c:getDelay()"), 2.5);
    EXPECT_EQ(lua->text("a:getName()"), "made");
    EXPECT_TRUE(lua->truth("p:getAction() ~= nil"));
    EXPECT_TRUE(lua->run("p:release()"));
}

TEST_F(AnimScriptTest, BadCallsAreScriptErrors) {
    // Each case pairs a faulty call with a part of the message it must raise. Covered are a nil
    // self, arguments of the wrong type, a path table with a bad entry, and objects of the wrong
    // class.
    const struct {
        const char* code;
        const char* error;
    } cases[] = {
        {"CAnimateParser.parseFile(nil, 'a.anim')", "invalid 'self' in function 'parseFile'"},
        {"CAnimateParser:create():parseFile(3, 4)", "error in function 'parseFile'"},
        {"CAnimateParser:create():getSpriteByPath('body/arm')", "expects an array of path components"},
        {"CAnimateParser:create():getSpriteByPath({1, {}})", "path components must be strings"},
        {"CAnimateParser:create():playWithdAction(CAnimation:create(), 1)",
         "error in function 'playWithdAction'"},
        {"CAnimation:create():setCurrCell(CAnimation:create())", "error in function 'setCurrCell'"},
        {"CAnimateCell.setDelay(nil, 1)", "invalid 'self' in function 'setDelay'"},
        {"CAnimation:create():slowMotion('slow')", "error in function 'slowMotion'"},
    };
    for (const auto& c : cases) {
        const std::string error = lua->errorOf(c.code);
        EXPECT_NE(error.find(c.error), std::string::npos) << c.code << ": " << error;
    }

    // An object that died under the script is nil to it.
    ASSERT_TRUE(lua->run("dead = CAnimateParser:create()"));
    // Nothing retained this parser, unlike p in the test above, so draining the pool destroys it
    // while the Lua variable still refers to it.
    engine::AutoreleasePool::instance().drain();
    EXPECT_NE(lua->errorOf("dead:play()"), "");
}

// The previewer's frames are what playback shows, tick by tick: each contact-sheet tile against the
// parser drawn on the scene at that tick.
TEST_F(AnimLayoutTest, PreviewFramesMatchPlaybackFrameByFrame) {
    const std::string path = putAnim("a.anim", kStripes);
    AnimPreviewer::Options options;
    options.file = "a.anim";
    options.loops = 2;
    options.outDir = scratchDir() + "out";
    std::vector<AnimPreviewer::Frame> frames;
    // Takes the previewer's text output, which this test does not examine.
    std::FILE* sink = std::tmpfile();
    ASSERT_EQ(AnimPreviewer::run(options, sink, nullptr, &frames), 0);
    std::fclose(sink);
    const int width = AnimPreviewer::lastCanvasWidth(), height = AnimPreviewer::lastCanvasHeight();
    const int columns = AnimPreviewer::lastColumns();
    // Two cycles of three cells; the first cell one tick longer the first time.
    ASSERT_EQ(frames.size(), 6u);
    const int cells[] = {10, 11, 12, 10, 11, 12};
    // Start ticks follow from the delays 2, 1 and 3. The first cell lasts 2 + 1 ticks, so the
    // others start at 3 and 4; the second cycle starts at 4 + 3 = 7 and goes on at 7 + 2 = 9 and 9
    // + 1 = 10.
    const int ticks[] = {0, 3, 4, 7, 9, 10};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(frames[i].cellIndex, cells[i]) << i;
        EXPECT_EQ(frames[i].tick, ticks[i]) << i;
    }
    // The stripes are centred at -20, 0 and 20 and are 16 wide, so together they reach from -28 to
    // 28, which is 56.
    EXPECT_EQ(width, 56 + 8);  // three 16-point stripes 20 apart, and the margins
    EXPECT_EQ(height, 16 + 8);

    engine::Texture2D* sheet = new engine::Texture2D();
    ASSERT_TRUE(sheet->initWithImageFile(options.outDir + "/" + AnimPreviewer::kContactSheetName));
    ASSERT_EQ(sheet->getPixelsWide(), columns * (width + AnimPreviewer::kTileGap) + AnimPreviewer::kTileGap);
    // Reads a pixel of one tile, with x and y counted from the tile's top left corner. Tiles fill
    // the sheet row by row, with a gap before each one, and a row is taller than the picture by
    // the label strip. A y of height or more therefore lands in the label.
    auto tilePixel = [&](size_t tile, int x, int y) {
        const int x0 =
            AnimPreviewer::kTileGap + static_cast<int>(tile % columns) * (width + AnimPreviewer::kTileGap);
        const int y0 =
            AnimPreviewer::kTileGap + static_cast<int>(tile / columns) *
                                          (height + AnimPreviewer::kLabelHeight + AnimPreviewer::kTileGap);
        const uint8_t* p =
            sheet->pixels() + (static_cast<size_t>(y0 + y) * sheet->getPixelsWide() + x0 + x) * 4;
        return engine::Color4B(p[0], p[1], p[2], p[3]);
    };

    // Playback on the scene: the same file, the canvas placed at (100, 100) of the design space
    // (which maps 1:1 onto the frame), stepped with real ticks.
    resetEngine();
    director().setRenderer(renderer());
    engine::Scene* stage = runFreshScene();
    // The whole canvas is compared, background included, so the scene has to be cleared to the
    // same grey that the sheet's tiles have.
    director().setClearColor(engine::Color4B(48, 48, 48, 255));
    const engine::Point origin = AnimPreviewer::lastOrigin();
    CAnimateParser* parser = CAnimateParser::create();
    stage->addChild(parser);
    parser->parseFile("a.anim");
    parser->setAnimation("stripes");
    parser->setLoop(2, false);
    // The first comparison comes at tick 0, after a step of zero length, so the first cell is made
    // visible by hand here.
    parser->getAnimation()->getCurrCell()->setVisible(true);
    // Shifting by the previewer's origin puts the canvas's lower left corner at (100, 100),
    // whichever part of the canvas the animation's own origin falls in.
    parser->setPosition(100 + origin.x, 100 + origin.y);
    size_t next = 0;
    for (int tick = 0; tick <= 12 && next < frames.size(); ++tick) {
        // Tick 0 draws without advancing time; every later pass advances exactly one tick, so the
        // loop counter matches the previewer's tick numbers.
        step(1, tick == 0 ? 0.0f : CAnimation::kTickInterval);
        if (frames[next].tick != tick) continue;
        int mismatches = 0, coloured = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const engine::Color4B want = tilePixel(next, x, y);
                // Scene coordinates count upwards from the bottom, the rows read here downwards
                // from the top of a 720-high frame. With a height of 24 the canvas covers rows 596
                // to 619, just above the lowest 100.
                mismatches += !colourNear(pixel(100 + x, 720 - 100 - height + y), want);
                // Counts the bright pixels of the tile itself; the grey of 48 stays below the
                // limit. Without this count, two equally empty pictures would pass as a match.
                coloured += want.r > 200 || want.g > 200 || want.b > 200;
            }
        }
        EXPECT_EQ(mismatches, 0) << "frame " << next;
        EXPECT_EQ(coloured, 16 * 16) << "frame " << next;  // one whole stripe in each tile
        ++next;
    }
    // Frames are compared only when their tick comes up, so this makes sure that none was passed
    // over.
    EXPECT_EQ(next, frames.size());
    // The cell index is written under each tile.
    int label = 0;
    // Looks for fully red-valued pixels in the strip below the first picture. It shows that
    // something is written there, not which digits.
    for (int y = height; y < height + AnimPreviewer::kLabelHeight; ++y)
        for (int x = 0; x < width; ++x) label += tilePixel(0, x, y).r == 255;
    EXPECT_GT(label, 0);
    sheet->release();
}

}  // namespace
