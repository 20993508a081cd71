// Frame animations: the animate action shows each frame for its delay units, loops, and gives the
// sprite its original frame back when asked; the animation cache holds animations by name.
#include <gtest/gtest.h>

#include <vector>

#include "engine/actions/Animate.h"
#include "engine/resources/Animation.h"
#include "engine/resources/AnimationCache.h"
#include "engine/resources/SpriteFrame.h"
#include "engine/resources/Texture2D.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "support/RenderFixture.h"

using engine::Animation;
using engine::Rect;
using engine::SpriteFrame;

namespace {

class AnimateTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        std::vector<uint8_t> pixels(4 * 4 * 4, 255);
        m_texture = new engine::Texture2D();
        ASSERT_TRUE(m_texture->initWithPixels(pixels.data(), 4, 4));
        for (int i = 0; i < 3; ++i) {
            m_frames.push_back(
                SpriteFrame::createWithTexture(m_texture, Rect(static_cast<float>(i), 0, 1, 1)));
            m_frames.back()->retain();
        }
        m_base = SpriteFrame::createWithTexture(m_texture, Rect(0, 3, 4, 1));
        m_base->retain();
    }
    void TearDown() override {
        for (SpriteFrame* f : m_frames) f->release();
        m_base->release();
        m_texture->release();
        RenderFixture::TearDown();
    }
    // The index of the frame the sprite shows, -1 for none of them.
    int shown(engine::Sprite* s) {
        for (size_t i = 0; i < m_frames.size(); ++i) {
            if (s->isFrameDisplayed(m_frames[i])) return static_cast<int>(i);
        }
        return -1;
    }

    engine::Texture2D* m_texture = nullptr;
    std::vector<SpriteFrame*> m_frames;
    SpriteFrame* m_base = nullptr;
};

TEST_F(AnimateTest, FramesFollowTheirDelayUnits) {
    // Units 1, 2, 1 at 0.25 s: frame 0 for 0.25 s, frame 1 for 0.5 s, frame 2 for 0.25 s.
    Animation* animation = Animation::create();
    animation->addSpriteFrame(m_frames[0], 1);
    animation->addSpriteFrame(m_frames[1], 2);
    animation->addSpriteFrame(m_frames[2], 1);
    animation->setDelayPerUnit(0.25f);
    EXPECT_FLOAT_EQ(animation->getDuration(), 1.0f);
    engine::Sprite* s = engine::Sprite::createWithSpriteFrame(m_base);
    scene()->addChild(s);
    s->runAction(engine::Animate::create(animation));
    step();  // the first step starts the action at progress 0
    EXPECT_EQ(shown(s), 0);
    std::vector<int> seen;
    for (int i = 0; i < 64; ++i) {  // one second of 1/64 s frames
        step();
        seen.push_back(shown(s));
    }
    EXPECT_EQ(seen[14], 0);
    EXPECT_EQ(seen[16], 1);
    EXPECT_EQ(seen[46], 1);
    EXPECT_EQ(seen[48], 2);
    EXPECT_EQ(seen[63], 2);
    EXPECT_EQ(s->numberOfRunningActions(), 0u);
}

TEST_F(AnimateTest, LoopsReplayAndTheOriginalFrameComesBack) {
    Animation* animation = Animation::createWithSpriteFrames({m_frames[0], nullptr, m_frames[1]}, 0.125f, 2);
    animation->setRestoreOriginalFrame(true);
    ASSERT_EQ(animation->getFrames().size(), 2u);  // the null entry is skipped
    engine::Sprite* s = engine::Sprite::createWithSpriteFrame(m_base);
    scene()->addChild(s);
    engine::Animate* animate = engine::Animate::create(animation);
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.5f);
    s->runAction(animate);
    step();
    std::vector<int> seen;
    for (int i = 0; i < 31; ++i) {
        step();
        seen.push_back(shown(s));
    }
    EXPECT_EQ(seen[2], 0);
    EXPECT_EQ(seen[10], 1);
    EXPECT_EQ(seen[18], 0);  // second pass
    EXPECT_EQ(seen[26], 1);
    step();
    EXPECT_TRUE(s->isFrameDisplayed(m_base));
    EXPECT_EQ(engine::Animate::create(nullptr), nullptr);
}

TEST_F(AnimateTest, CacheHoldsAnimationsByName) {
    engine::AnimationCache& cache = engine::AnimationCache::instance();
    Animation* first = Animation::createWithSpriteFrames({m_frames[0]}, 0.1f);
    Animation* second = Animation::createWithSpriteFrames({m_frames[1]}, 0.1f);
    cache.addAnimation(first, "walk");
    cache.addAnimation(second, "walk");
    EXPECT_EQ(cache.animationByName("walk"), second);
    EXPECT_EQ(second->referenceCount(), 2u);  // the pool's and the cache's
    cache.removeAnimationByName("walk");
    EXPECT_EQ(cache.animationByName("walk"), nullptr);
    cache.removeAnimationByName("walk");  // absent: nothing
    EXPECT_EQ(cache.count(), 0u);
}

}  // namespace
