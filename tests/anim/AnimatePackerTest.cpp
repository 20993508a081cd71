// Plist animations: the SAX delegate's reading rules, the packer's loading, records and freeing,
// its actions, and the XAnimate window.
#include <gtest/gtest.h>

#include "AnimTestSupport.h"
#include "GameClient/anim/AnimatePacker.h"
#include "GameClient/anim/AnimateSaxDelegator.h"
#include "GameClient/anim/XAnimate.h"
#include "GameClient/ui/WindowConstants.h"
#include "engine/actions/Animate.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/resources/Animation.h"
#include "engine/resources/AnimationCache.h"
#include "engine/resources/SAXParser.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/scene/Sprite.h"
#include "support/LogCapture.h"

namespace {

// Four 16 x 16 frames f0..f3 of sheet.png (red, green, blue, white).
std::string framesPlist() {
    // With i = 2 the frame gets the key f2 and the rectangle {{32,0},{16,16}}: x is 16 * i and y
    // stays 0, so the frames lie side by side across the 64 pixels of the image. The tests tell
    // frames apart by this x: 0, 16, 32 or 48.
    std::string frames;
    for (int i = 0; i < 4; ++i)
        frames += "<key>f" + std::to_string(i) + "</key><dict><key>frame</key><string>{{" +
                  std::to_string(16 * i) +
                  ",0},{16,16}}</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
                  "<key>sourceSize</key><string>{16,16}</string></dict>";
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><dict>" + frames +
           "</dict><key>metadata</key><dict><key>format</key><integer>2</integer><key>textureFileName</key>"
           "<string>sheet.png</string></dict></dict></plist>";
}

// Runs the delegate over `xml` without the packer, so that its reading rules can be checked alone.
// The parser calls into the local delegator during parseBuffer, and the delegator is returned by
// value afterwards, when the parser is done with it. A failed init is an EXPECT because the ASSERT
// macros need a function returning void.
AnimateSaxDelegator read(const std::string& xml) {
    engine::SAXParser parser;
    AnimateSaxDelegator delegator;
    EXPECT_TRUE(parser.init("UTF-8"));
    parser.setDelegator(&delegator);
    parser.parseBuffer(xml.data(), xml.size());
    return delegator;
}

class AnimatePackerTest : public AnimFixture {
protected:
    // Puts a second sheet.png beside the plist in sub/, holding just the row of blocks. Animation
    // files in sub/ can then name "frames.plist" without a folder.
    void SetUp() override {
        AnimFixture::SetUp();
        put("sub/frames.plist", framesPlist());
        put("sub/sheet.png", "");
        // The colour follows from x in steps of 16: x = 20 is green, the block of frame f1. The
        // PNG replaces the empty file put at the same path.
        writePng(scratchDir() + "sub/sheet.png", 64, 16, [](int x, int) {
            return x < 16 ? kRed : x < 32 ? kGreen : x < 48 ? kBlue : kWhite;
        });
    }
    // The animation cache is a shared instance, so an animation left in it, such as "foreign",
    // could still be found by a later test. The packer is shared as well, but its records are not
    // cleared here: the tests that load a file through it also free that file.
    void TearDown() override {
        engine::AnimationCache::instance().removeAll();
        AnimFixture::TearDown();
    }
    AnimatePacker& packer() { return *Singleton<AnimatePacker>::getInstance(); }
};

TEST_F(AnimatePackerTest, DelegateReadsValuesExactlyAsDelivered) {
    // The exact text "true" is what sets a flip. Spaces are not trimmed, case counts, and "1" or
    // an empty element leaves the flip false.
    const struct {
        const char* text;
        bool flip;
    } flips[] = {{"true", true}, {"True", false},  {" true", false},
                 {"1", false},   {"true ", false}, {"", false}};
    for (const auto& f : flips) {
        AnimateSaxDelegator d = read(std::string("<r><animation><flipX>") + f.text + "</flipX><flipY>" +
                                     f.text + "</flipY></animation></r>");
        ASSERT_EQ(d.m_animates.size(), 1u);
        EXPECT_EQ(d.m_animates[0].flipX, f.flip) << '"' << f.text << '"';
        EXPECT_EQ(d.m_animates[0].flipY, f.flip) << '"' << f.text << '"';
    }
    // parseDelay reads the leading number and ignores what follows: "  2.5e1x" gives 25, and "1e"
    // gives 1 because an exponent without digits is not part of the number. Text with no leading
    // number gives 0, as do nan and the overflowing 1e999. Hex is not read, so "0x10" stops after
    // its first 0. A negative delay is kept as it is.
    const struct {
        const char* text;
        float delay;
    } delays[] = {{"0.1", 0.1f}, {"0.1s", 0.1f}, {"s0.1", 0}, {"  2.5e1x", 25}, {"-3", -3}, {".5", 0.5f},
                  {"1e", 1},     {"1e999", 0},   {"nan", 0},  {"0x10", 0},      {"", 0}};
    for (const auto& c : delays)
        EXPECT_EQ(AnimateSaxDelegator::parseDelay(c.text), c.delay) << '"' << c.text << '"';
}

TEST_F(AnimatePackerTest, DelegateCollectsFileOrderAndIgnoresStrayText) {
    // Mixes in a name and a frame outside any animation, which are dropped, a plist inside a
    // group, which is still collected, and text after a nested element, which must not end up in
    // the frame list.
    AnimateSaxDelegator d = read(R"(<root>
        <name>before any animation</name><spriteFrame>orphan</spriteFrame>
        <plist>a.plist</plist><group><plist>b.plist</plist></group>
        <animation><name>first</name><name>second</name><delay>0.5</delay>
          <spriteFrame>f0</spriteFrame><x><spriteFrame>f1</spriteFrame>after nested</x><spriteFrame>f2</spriteFrame>
        </animation>
        <animation/>
      </root>)");
    EXPECT_EQ(d.m_plists, (std::vector<std::string>{"a.plist", "b.plist"}));
    ASSERT_EQ(d.m_animates.size(), 2u);
    // The second name replaces the first; the two are not joined.
    EXPECT_EQ(d.m_animates[0].name, "second");
    EXPECT_FLOAT_EQ(d.m_animates[0].delay, 0.5f);
    // f1 sits one element deeper than f0 and f2, yet it is collected and keeps its place between
    // them.
    EXPECT_EQ(d.m_animates[0].spriteFrames, (std::vector<std::string>{"f0", "f1", "f2"}));
    // An empty animation element still makes a record, with no name and no frames.
    EXPECT_EQ(d.m_animates[1].name, "");
    EXPECT_TRUE(d.m_animates[1].spriteFrames.empty());
    EXPECT_FALSE(engine::SAXParser().init("GBK"));
}

TEST_F(AnimatePackerTest, LoadRegistersFramesAndAnimationsAndFreeRemovesThemTogether) {
    const std::string file = "sub/walk.xml";
    // Two animations share the name "walk" but differ in delay, flip and frames, one frame name is
    // in no sheet, and one animation has no frames at all.
    put(file, R"(<animations><plist>frames.plist</plist>
        <animation><name>walk</name><delay>0.2</delay><flipX>true</flipX>
          <spriteFrame>f0</spriteFrame><spriteFrame>f1</spriteFrame></animation>
        <animation><name>walk</name><delay>0.1</delay><spriteFrame>f2</spriteFrame><spriteFrame>nope</spriteFrame></animation>
        <animation><name>still</name></animation>
      </animations>)");
    packer().loadAnimations(file);
    engine::AnimationCache& cache = engine::AnimationCache::instance();
    // No animation here uses f3, so finding it shows that the whole plist was registered, not just
    // the frames in use.
    EXPECT_TRUE(engine::SpriteFrameCache::instance().findSpriteFrame("f3"));
    // The later of two equal names wins, in the cache and in the records; a missing frame is left out.
    engine::Animation* walk = cache.animationByName("walk");
    ASSERT_TRUE(walk);
    EXPECT_EQ(walk->getFrames().size(), 1u);
    EXPECT_FLOAT_EQ(walk->getDelayPerUnit(), 0.1f);
    // The first "walk" set flipX. False here means that the later record replaces the earlier one
    // whole instead of being merged into it.
    EXPECT_FALSE(packer().animations().at("walk").flipX);
    ASSERT_TRUE(cache.animationByName("still"));
    EXPECT_TRUE(cache.animationByName("still")->getFrames().empty());
    // The plist is recorded as the file wrote it, without "sub/", under the path text that was
    // given to loadAnimations.
    EXPECT_EQ(packer().framePlists().at(file), (std::vector<std::string>{"frames.plist"}));
    EXPECT_EQ(packer().animationNames().at(file), (std::set<std::string>{"still", "walk"}));
    EXPECT_TRUE(packer().getAnimate("walk"));

    // Another form of the same path finds no records.
    packer().freeAnimations(scratchDir() + file);
    EXPECT_TRUE(cache.animationByName("walk"));
    packer().freeAnimations(file);
    EXPECT_EQ(packer().getAnimate("walk"), nullptr);
    EXPECT_EQ(cache.animationByName("still"), nullptr);
    // Freeing the animation file also takes out the frames of the plist recorded for it.
    EXPECT_FALSE(engine::SpriteFrameCache::instance().findSpriteFrame("f3"));
    EXPECT_EQ(packer().animations().count("walk"), 0u);
    EXPECT_EQ(packer().framePlists().count(file), 0u);
    EXPECT_EQ(packer().animationNames().count(file), 0u);
    // A path with no records must simply return; getting past this call is the check.
    packer().freeAnimations("never/loaded.xml");
}

TEST_F(AnimatePackerTest, BadFilesLoadWhatTheyHoldAndNoMore) {
    LogCapture log;
    // One file names itself as its frame plist, the next breaks off inside its animation, and the
    // third in the list below is not written at all.
    put("sub/self.xml",
        "<a><plist>self.xml</plist><animation><name>s</name><spriteFrame>x</spriteFrame></animation></a>");
    put("sub/broken.xml", "<a><plist>frames.plist</plist><animation><name>b</name>");
    const char* files[] = {"sub/self.xml", "sub/broken.xml", "sub/absent.xml"};
    for (const char* file : files) {
        packer().loadAnimations(file);
        // A record is made even when the file is broken or absent.
        EXPECT_EQ(packer().framePlists().count(file), 1u) << file;
        packer().freeAnimations(file);
    }
    EXPECT_EQ(engine::AnimationCache::instance().animationByName("b"), nullptr);
}

TEST_F(AnimatePackerTest, SequencesFlipThenPlay) {
    put("sub/flip.xml", R"(<a><plist>frames.plist</plist><animation><name>flip</name><delay>0.1</delay>
        <flipX>true</flipX><spriteFrame>f0</spriteFrame><spriteFrame>f1</spriteFrame></animation></a>)");
    packer().loadAnimations("sub/flip.xml");
    // Starts on f3, at x 48, so that the change to f0 at x 0 can be seen. The frame name resolves
    // because the file was loaded first.
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName("f3");
    ASSERT_TRUE(sprite);
    scene()->addChild(sprite);
    engine::Sequence* sequence = packer().getSequence("flip");
    ASSERT_TRUE(sequence);
    sprite->runAction(sequence);
    step(1, 0.05f);
    EXPECT_TRUE(sprite->isFlipX());
    EXPECT_FALSE(sprite->isFlipY());
    EXPECT_FLOAT_EQ(sprite->getTextureRect().origin.x, 0);
    // f0 lasts 0.1 s; two more steps of 0.05 s bring the sprite to f1 at x 16.
    step(2, 0.05f);
    EXPECT_FLOAT_EQ(sprite->getTextureRect().origin.x, 16);
    packer().freeAnimations("sub/flip.xml");

    // An animation another loader cached plays with both flips false; an unknown one gives none.
    engine::Animation* foreign = engine::Animation::createWithSpriteFrames({}, 0.1f, 1);
    engine::AnimationCache::instance().addAnimation(foreign, "foreign");
    engine::Sprite* other = engine::Sprite::create("sheet.png");
    // Flipped beforehand, so that a sequence which sets the flip to false can be told from one
    // that leaves it alone.
    other->setFlipX(true);
    scene()->addChild(other);
    other->runAction(packer().getSequence("foreign"));
    step();
    EXPECT_FALSE(other->isFlipX());
    EXPECT_EQ(packer().getSequence("unknown"), nullptr);
    EXPECT_EQ(packer().getAnimate("unknown"), nullptr);
}

TEST_F(AnimatePackerTest, CreateSequenceChainsLeftToRight) {
    auto *a = engine::DelayTime::create(1), *b = engine::DelayTime::create(2),
         *c = engine::DelayTime::create(3);
    engine::Sequence* three = packer().createSequence({a, b, c});
    ASSERT_TRUE(three);
    EXPECT_FLOAT_EQ(three->getDuration(), 6);
    // sequence(sequence(a, b), c): the first half is the inner pair.
    auto* inner = dynamic_cast<engine::Sequence*>(three->getAction(0));
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->getAction(0), a);
    EXPECT_EQ(inner->getAction(1), b);
    EXPECT_EQ(three->getAction(1), c);
    // The argument-list form, ended by nullptr, in place of the vector form above.
    engine::Sequence* two = packer().createSequence(a, b, nullptr);
    ASSERT_TRUE(two);
    EXPECT_EQ(two->getAction(0), a);
    EXPECT_EQ(two->getAction(1), b);

    LogCapture log;
    // The vector type is written out so that the vector form is the one called. A single action
    // makes no sequence: the result is null and a line is logged.
    EXPECT_EQ(packer().createSequence(std::vector<engine::FiniteTimeAction*>{a}), nullptr);
    EXPECT_TRUE(log.contains("function:createSequence line:"));
}

TEST_F(AnimatePackerTest, XAnimatePlaysAndForgetsItsFrames) {
    // Names no plist: f1 and f2 come from the plist handed to setSpriteAnimate.
    put("sub/loop.xml", R"(<a><animation><name>loop</name><delay>0.05</delay>
        <spriteFrame>f1</spriteFrame><spriteFrame>f2</spriteFrame></animation></a>)");
    XAnimate* window = XAnimate::create();
    scene()->addChild(window);
    EXPECT_EQ(window->GetWindowType(), WT_ANIMATE);
    ASSERT_TRUE(window->setSpriteAnimate("sub/frames.plist", "sub/loop.xml", "f0", "loop"));
    auto* sprite = dynamic_cast<engine::Sprite*>(window->getChildByTag(XAnimate::kSpriteTag));
    ASSERT_TRUE(sprite);
    // Half of the 16 x 16 frame in both directions.
    EXPECT_EQ(sprite->getPosition(), engine::Point(8, 8));
    std::vector<float> shown;
    // A step lasts as long as a frame, 0.05 s, so six steps pass through the two frames three
    // times. The start frame f0 (x 0) is not among them, as the first step already puts f1 in
    // place.
    for (int i = 0; i < 6; ++i) {
        step(1, 0.05f);
        shown.push_back(sprite->getTextureRect().origin.x);
    }
    // Repeated forever: f1, f2, f1, f2 ...
    EXPECT_EQ(shown, (std::vector<float>{16, 32, 16, 32, 16, 32}));
    {
        LogCapture log;
        // The tag is the number that the log line shows in "animate 7:".
        window->setTag(7);
        EXPECT_FALSE(window->setSpriteAnimate("sub/frames.plist", "sub/loop.xml", "nope", "loop"));
        const std::vector<CapturedLine> lines = log.lines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back().tag, "anim");
        // Searching backwards from position 0 can match only at the start, so a result of 0 means
        // that the line begins with this text.
        EXPECT_EQ(lines.back().text.rfind("animate 7: setSpriteAnimate: no frame \"nope\"", 0), 0u)
            << lines.back().text;
    }
    window->removeFromParent();
    step();
    EXPECT_FALSE(engine::SpriteFrameCache::instance().findSpriteFrame("f0"));
    Singleton<AnimatePacker>::getInstance()->freeAnimations("sub/loop.xml");
}

}  // namespace
