// Render textures: a scene drawn into a texture keeps its picture (upright), a sprite of that texture
// shows it, and it saves as PNG; without a renderer nothing is drawn.
#include <gtest/gtest.h>

#include <vector>

#include "engine/resources/Texture2D.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "support/LogCapture.h"
#include "support/RenderFixture.h"

using engine::Color4B;
using engine::Point;
using engine::RenderTexture;
using engine::Texture2D;

namespace {

Texture2D* redTexture(int w, int h) {
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4, 0);
    for (size_t i = 0; i < rgba.size(); i += 4) rgba[i] = rgba[i + 3] = 255;
    Texture2D* t = new Texture2D();
    t->initWithPixels(rgba.data(), w, h);
    return t;
}

class RenderTextureTest : public RenderFixture {};

TEST_F(RenderTextureTest, CapturesWhatIsVisitedAndShowsItAsASprite) {
    Texture2D* red = redTexture(20, 10);
    engine::Node* picture = engine::Node::create();
    engine::Sprite* s = engine::Sprite::createWithTexture(red);
    s->setAnchorPoint(Point(0, 0));
    s->setPosition(10, 30);  // design y up: rows 100 - 40 .. 100 - 31 of a 100-high texture
    picture->addChild(s);
    picture->retain();

    RenderTexture* rt = RenderTexture::create(100, 100);
    ASSERT_NE(rt, nullptr);
    rt->retain();
    ASSERT_TRUE(rt->beginWithClear(0, 0, 1, 1));
    picture->visit(renderer(), engine::AffineTransform::identity());
    rt->end();
    Texture2D* captured = rt->getTexture();
    EXPECT_TRUE(colourNear(captured->pixelAt(15, 65), Color4B(255, 0, 0, 255)));
    EXPECT_TRUE(colourNear(captured->pixelAt(15, 50), Color4B(0, 0, 255, 255)));
    EXPECT_TRUE(colourNear(captured->pixelAt(5, 65), Color4B(0, 0, 255, 255)));

    // Another sprite of the captured texture shows it upright, centred where it is put.
    engine::Sprite* copy = engine::Sprite::createWithTexture(rt->getSprite()->getTexture());
    copy->setPosition(640, 360);  // lower-left corner at (590, 310)
    scene()->addChild(copy);
    step();
    EXPECT_TRUE(colourNear(pixelAtDesign(590 + 15, 310 + 35), Color4B(255, 0, 0, 255)));
    EXPECT_TRUE(colourNear(pixelAtDesign(590 + 15, 310 + 60), Color4B(0, 0, 255, 255)));

    std::string path = scratchDir() + "capture.png";
    ASSERT_TRUE(rt->saveToFile(path));
    Texture2D* saved = new Texture2D();
    ASSERT_TRUE(saved->initWithImageFile(path));
    EXPECT_TRUE(colourNear(saved->pixelAt(15, 65), Color4B(255, 0, 0, 255)));
    saved->release();
    rt->release();
    picture->release();
    red->release();
}

TEST_F(RenderTextureTest, WithoutARendererNothingIsDrawn) {
    director().setRenderer(nullptr);
    RenderTexture* rt = RenderTexture::create(8, 8);
    ASSERT_NE(rt, nullptr);
    LogCapture log;
    EXPECT_FALSE(rt->begin());
    EXPECT_EQ(log.lines().size(), 1u);
    rt->end();  // harmless
    rt->clear(0, 1, 0, 1);
    EXPECT_TRUE(colourNear(rt->getTexture()->pixelAt(3, 3), Color4B(0, 255, 0, 255)));
    EXPECT_EQ(RenderTexture::create(0, 8), nullptr);
}

}  // namespace
