// Values a script can put on a node that no frame can show (not-a-number, infinities, positions and
// scales far past any frame): the frames after the call are drawn without the node, which logs one
// line however many frames pass, keeps the values the script set, and is drawn again once they are
// sound. Every case draws real frames on the headless renderer from real Lua.
#include <gtest/gtest.h>

#include <string>

#include "engine/resources/FileUtils.h"
#include "engine/scene/Scene.h"
#include "support/LogCapture.h"
#include "support/LuaRunner.h"
#include "support/RenderFixture.h"

namespace {

using engine::Color4B;

class UndrawableValuesTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        ASSERT_TRUE(
            writePng(scratchDir() + "red.png", 8, 4, [](int, int) { return Color4B(255, 0, 0, 255); }));
        ASSERT_TRUE(
            writePng(scratchDir() + "green.png", 8, 4, [](int, int) { return Color4B(0, 255, 0, 255); }));
        engine::FileUtils::instance().setSearchPaths({scratchDir()});
        lua.engine()->pushObject(scene());
        lua_setglobal(lua.state(), "scene");
        // A sound sprite beside the faulty one shows that the rest of the frame is still drawn.
        ASSERT_TRUE(lua.run(R"(
            witness = Sprite:create('green.png')
            witness:setScale(5)
            witness:setPosition(Point(100, 100))
            scene:addChild(witness)
            s = Sprite:create('red.png')
            s:setScale(10)
            s:setPosition(Point(640, 360))
            scene:addChild(s)
        )"));
        step();
        ASSERT_TRUE(colourNear(pixelAtDesign(640, 360), Color4B(255, 0, 0, 255)));
    }

    LuaRunner lua;
};

struct Case {
    const char* name;
    const char* call;   // what the script does to the sprite `s`
    const char* keeps;  // a Lua expression that holds when the node kept the value
    const char* undo;   // puts sound values back
};

// nan ~= nan in Lua, which is how `keeps` recognises a stored NaN.
const Case kCases[] = {
    {"scale nan", "s:setScale(0/0)", "s:getScaleX() ~= s:getScaleX()", "s:setScale(10)"},
    {"scale inf", "s:setScale(1/0)", "s:getScaleY() == 1/0", "s:setScale(10)"},
    {"scale -inf", "s:setScale(-1/0)", "s:getScaleY() == -1/0", "s:setScale(10)"},
    {"scaleX nan", "s:setScaleX(0/0)", "s:getScaleX() ~= s:getScaleX()", "s:setScaleX(10)"},
    {"scaleY nan", "s:setScaleY(0/0)", "s:getScaleY() ~= s:getScaleY()", "s:setScaleY(10)"},
    {"position nan", "s:setPosition(Point(0/0, 100))", "s:getPositionX() ~= s:getPositionX()",
     "s:setPosition(Point(640, 360))"},
    {"position y inf", "s:setPosition(360, 1/0)", "s:getPositionY() == 1/0",
     "s:setPosition(Point(640, 360))"},
    {"rotation nan", "s:setRotation(0/0)", "s:getRotation() ~= s:getRotation()", "s:setRotation(0)"},
    {"rotation inf", "s:setRotation(1/0)", "s:getRotation() == 1/0", "s:setRotation(0)"},
    {"anchor nan", "s:setAnchorPoint(Point(0/0, 0))", "s:getAnchorPoint().x ~= s:getAnchorPoint().x",
     "s:setAnchorPoint(Point(0.5, 0.5))"},
    {"position far right", "s:setPosition(Point(1e10, 100))", "s:getPositionX() == 1e10",
     "s:setPosition(Point(640, 360))"},
    {"position far left", "s:setPosition(Point(-1e10, -1e10))", "s:getPositionY() == -1e10",
     "s:setPosition(Point(640, 360))"},
    {"position far, turned", "s:setRotation(90); s:setPosition(Point(1e10, 100))", "s:getPositionX() == 1e10",
     "s:setRotation(0); s:setPosition(Point(640, 360))"},
    {"position far, tilted", "s:setRotation(20); s:setPosition(Point(3e9, 3e9))", "s:getPositionX() == 3e9",
     "s:setRotation(0); s:setPosition(Point(640, 360))"},
    {"scale huge", "s:setScale(1e30)", "s:getScaleX() > 1e29", "s:setScale(10)"},
    {"scale huge, turned", "s:setRotation(90); s:setScale(1e12)", "s:getScaleX() > 0.99e12",
     "s:setRotation(0); s:setScale(10)"},
    {"scale huge, tilted", "s:setRotation(20); s:setScale(1e12)", "s:getScaleX() > 0.99e12",
     "s:setRotation(0); s:setScale(10)"},
    {"parent nan", "scene:setScale(0/0)", "scene:getScaleX() ~= scene:getScaleX()", "scene:setScale(1)"},
    {"scale action nan", "s:runAction(ScaleTo:create(0.01, 0/0))", "s:getScaleX() ~= s:getScaleX()",
     "s:stopAllActions(); s:setScale(10)"},
};

TEST_F(UndrawableValuesTest, FramesAreDrawnWithoutTheNodeWhichLogsOnceAndKeepsItsValues) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        ASSERT_TRUE(lua.run(c.call));
        step(5);
        EXPECT_TRUE(lua.truth(c.keeps));
        bool parentFaulty = std::string(c.call).rfind("scene:", 0) == 0;
        if (!parentFaulty) {
            EXPECT_TRUE(colourNear(pixelAtDesign(100, 100), Color4B(0, 255, 0, 255)));
            EXPECT_FALSE(colourNear(pixelAtDesign(640, 360), Color4B(255, 0, 0, 255)));
        }
        EXPECT_EQ(log.count("not drawn"), 1);
        ASSERT_TRUE(lua.run(c.undo));
        step();
        EXPECT_TRUE(colourNear(pixelAtDesign(640, 360), Color4B(255, 0, 0, 255)));
        EXPECT_TRUE(colourNear(pixelAtDesign(100, 100), Color4B(0, 255, 0, 255)));
    }
}

// Far bigger than the frame but placeable: drawn, cut to what shows, and nothing is logged.
TEST_F(UndrawableValuesTest, HugeQuadsThatCanBePlacedAreDrawn) {
    const char* const kHuge[] = {"s:setScale(1e5)", "s:setRotation(20); s:setScale(1e5)",
                                 "s:setRotation(90); s:setScale(1e5)",
                                 "s:setRotation(45); s:setScaleX(3e5); s:setScaleY(400)"};
    for (const char* call : kHuge) {
        SCOPED_TRACE(call);
        LogCapture log;
        ASSERT_TRUE(lua.run(std::string("s:setZOrder(-1); ") + call));
        step();
        EXPECT_TRUE(colourNear(pixelAtDesign(640, 360), Color4B(255, 0, 0, 255)));
        EXPECT_TRUE(colourNear(pixelAtDesign(1200, 650), Color4B(255, 0, 0, 255)));
        EXPECT_TRUE(colourNear(pixelAtDesign(100, 100), Color4B(0, 255, 0, 255)));
        EXPECT_EQ(log.count("not drawn"), 0);
        ASSERT_TRUE(lua.run("s:setRotation(0); s:setScale(10)"));
    }
    // Collapsed to a point or a line: nothing to draw, nothing to say.
    LogCapture log;
    ASSERT_TRUE(lua.run("s:setScale(1e-30)"));
    step();
    ASSERT_TRUE(lua.run("s:setScaleX(1e-30); s:setScaleY(10); s:setRotation(90)"));
    step();
    EXPECT_FALSE(colourNear(pixelAtDesign(640, 360), Color4B(255, 0, 0, 255)));
    EXPECT_EQ(log.count("not drawn"), 0);
}

}  // namespace
