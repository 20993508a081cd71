// Sprites, labels and frame animations made from scripts with real image and font files, drawn
// by the headless renderer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/resources/FileUtils.h"
#include "engine/scene/BMFontConfiguration.h"
#include "engine/scene/Scene.h"
#include "engine/text/FontCache.h"
#include "support/LuaRunner.h"
#include "support/RenderFixture.h"
#include "support/TestPaths.h"

namespace {

using engine::Color4B;

// Runs Lua scripts that create sprites, labels and frame animations, then checks them through Lua
// getters and, for what is drawn, through pixels read back after a stepped frame. Each test starts
// with fresh image and font files in the scratch directory and with the running scene available to
// scripts as the global scene. The Lua runner is a plain member, so it exists before SetUp and is
// destroyed only after TearDown has finished.
class SpriteBindingTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        ASSERT_TRUE(
            writePng(scratchDir() + "red.png", 8, 4, [](int, int) { return Color4B(255, 0, 0, 255); }));
        ASSERT_TRUE(writeDigitsFont());
        // Scripts name files without a directory, so 'red.png' and 'digits.fnt' are found only
        // through this path.
        engine::FileUtils::instance().setSearchPaths({scratchDir()});
        // pushObject leaves the scene on top of the Lua stack and lua_setglobal pops it, so the
        // two calls belong together.
        lua.engine()->pushObject(scene());
        lua_setglobal(lua.state(), "scene");
    }
    void TearDown() override {
        engine::BMFontConfiguration::purgeCache();
        RenderFixture::TearDown();
        engine::FontCache::instance().purge();  // open fonts are not freed at exit
    }

    LuaRunner lua;
};

TEST_F(SpriteBindingTest, ScriptSpriteIsDrawnWhereTheScriptPutIt) {
    ASSERT_TRUE(lua.run(R"(
        sprite = Sprite:create('red.png')
        sprite:setScale(10)
        sprite:setPosition(Point(640, 360))
        scene:addChild(sprite)
    )"));
    // The content size is the unscaled image width: 8, although the scale is 10.
    EXPECT_EQ(lua.number("sprite:getContentSize().width"), 8);
    EXPECT_EQ(lua.number("sprite:getTexture():getPixelsHigh()"), 4);
    EXPECT_EQ(lua.text("tolua.type(sprite:getTexture())"), "Texture2D");
    step();
    EXPECT_TRUE(colourNear(pixelAtDesign(640, 360), Color4B(255, 0, 0, 255)));
    // The 8x4 image at scale 10 covers 80x40 around (640, 360), reaching 40 sideways and 20 up or
    // down. An offset of (30, 15) is therefore inside, and 50 sideways in the next check is
    // outside.
    EXPECT_TRUE(colourNear(pixelAtDesign(640 + 30, 360 + 15), Color4B(255, 0, 0, 255)));
    EXPECT_FALSE(colourNear(pixelAtDesign(640 + 50, 360), Color4B(255, 0, 0, 255)));
    ASSERT_TRUE(lua.run("sprite:setVisible(false)"));
    step();
    EXPECT_FALSE(colourNear(pixelAtDesign(640, 360), Color4B(255, 0, 0, 255)));
}

TEST_F(SpriteBindingTest, SpritesAnswerNodeAndFlipFunctions) {
    ASSERT_TRUE(lua.run(R"(
        sprite = Sprite:create('red.png')
        sprite:setTextureRect(Rect(0, 0, 4, 4))
        sprite:setTag(3)
        scene:addChild(sprite)
        sprite:runAction(FlipX:create(true))
    )"));
    // The rectangle set by the script counts here, 4 wide, not the 8 of the whole image.
    EXPECT_EQ(lua.number("sprite:getTextureRect().size.width"), 4);
    EXPECT_EQ(lua.number("scene:getChildByTag(3):getTag()"), 3);
    step();
    EXPECT_TRUE(lua.truth("sprite:isFlipX() and not sprite:isFlipY()"));
    // A missing image gives nil, not an object.
    EXPECT_TRUE(lua.truth("Sprite:create('missing.png') == nil"));
    // A nil file name is a wrong argument, as for every text argument.
    EXPECT_NE(lua.errorOf("Sprite:create(nil)").find("error in function 'create'"), std::string::npos);
}

// These labels are neither retained nor added to the scene, so the test steps no frame: once the
// autorelease pool drained, the globals would be null objects and the getters would raise errors.
TEST_F(SpriteBindingTest, LabelsFromScripts) {
    ASSERT_TRUE(lua.run(R"(
        label = LabelTTF:create('hello', '', 24)
        boxed = LabelTTF:create('right', '', 12, Size(200, 40), kTextAlignmentRight,
                                kVerticalTextAlignmentBottom)
        digits = LabelBMFont:create('010', 'digits.fnt')
    )"));
    EXPECT_EQ(lua.text("label:getString()"), "hello");
    EXPECT_GT(lua.number("label:getContentSize().width"), 0);
    // No alignment was given for this label, so 1, the value of kTextAlignmentCenter, is the
    // default.
    EXPECT_EQ(lua.number("label:getHorizontalAlignment()"), 1);
    EXPECT_EQ(lua.number("boxed:getHorizontalAlignment()"), 2);
    EXPECT_EQ(lua.number("boxed:getVerticalAlignment()"), 2);
    EXPECT_EQ(lua.number("boxed:getDimensions().width"), 200);
    ASSERT_TRUE(lua.run("label:setString('bye'); label:setFlipY(true)"));
    EXPECT_EQ(lua.text("label:getString()"), "bye");
    EXPECT_EQ(lua.text("tolua.type(label)"), "LabelTTF");
    EXPECT_EQ(lua.text("digits:getString()"), "010");
    EXPECT_GT(lua.number("digits:getContentSize().width"), 0);
    ASSERT_TRUE(lua.run("digits:setAlignment(kTextAlignmentCenter)"));
    EXPECT_EQ(lua.number("digits:getAlignment()"), 1);
    EXPECT_NE(lua.errorOf("label:setHorizontalAlignment(9)").find("alignment 9 is not 0, 1 or 2"),
              std::string::npos);
    // A bad alignment is refused at creation as well as in the setter, and the message names the
    // function and the value.
    EXPECT_NE(
        lua.errorOf("LabelTTF:create('a', '', 12, Size(1, 1), -1)").find("LabelTTF:create: alignment -1"),
        std::string::npos);
}

TEST_F(SpriteBindingTest, FrameAnimationRunsFromScripts) {
    ASSERT_TRUE(writePng(scratchDir() + "blue.png", 8, 4, [](int, int) { return Color4B(0, 0, 255, 255); }));
    ASSERT_TRUE(lua.run(R"(
        sprite = Sprite:create('red.png')
        sprite:setScale(10)
        sprite:setPosition(Point(640, 360))
        scene:addChild(sprite)
        local animation = Animation:create()
        animation:addSpriteFrameWithFileName('blue.png')
        animation:addSpriteFrameWithFileName('red.png')
        animation:setDelayPerUnit(0.25)
        AnimationCache:instance():addAnimation(animation, 'blink')
        sprite:runAction(Animate:create(AnimationCache:instance():animationByName('blink')))
    )"));
    EXPECT_DOUBLE_EQ(lua.number("AnimationCache:instance():animationByName('blink'):getDuration()"), 0.5);
    step();
    // The sprite was created red, so blue proves that the animation has replaced its picture with
    // the first frame.
    EXPECT_TRUE(colourNear(pixelAtDesign(640, 360), Color4B(0, 0, 255, 255)));
    // Each frame lasts 0.25 s, so 0.375 s lands midway through the second one (0.25 to 0.5), well
    // clear of both changes.
    stepSeconds(0.375);
    EXPECT_TRUE(colourNear(pixelAtDesign(640, 360), Color4B(255, 0, 0, 255)));
    // The cache is a shared instance, not part of the fixture, so the test takes out the entry it
    // added.
    ASSERT_TRUE(lua.run("AnimationCache:instance():removeAnimationByName('blink')"));
}

}  // namespace
