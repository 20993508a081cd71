// What the headless renderer draws: sprites under position, anchor, scale, rotation, flips and
// nesting land on the expected pixels; clipping cuts them; opacity and colour blend; lines outline.
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/resources/Texture2D.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "support/LogCapture.h"
#include "support/RenderFixture.h"

using engine::Color3B;
using engine::Color4B;
using engine::Point;
using engine::Rect;
using engine::Size;
using engine::Sprite;
using engine::Texture2D;

namespace {

// One textured quad drawn straight through the renderer.
void drawTexturedQuad(engine::Renderer* renderer, Texture2D* texture, const Rect& textureRectPx,
                      const Rect& localRect, const engine::AffineTransform& nodeToWorld, Color4B tint,
                      bool flipX, bool flipY) {
    // textureRectPx picks the part of the picture in its own pixels; localRect is where that part
    // goes in the quad's space, which nodeToWorld then maps to design space.
    engine::TexturedQuad q;
    q.texture = texture;
    q.textureRectPx = textureRectPx;
    q.localRect = localRect;
    q.tint = tint;
    q.flipX = flipX;
    q.flipY = flipY;
    renderer->drawQuad(q, nodeToWorld);
}

// Each test colour is at full or zero in every channel, so isRed and isBlue can tell them apart,
// and from the black background, with wide margins.
const Color4B kRed(255, 0, 0, 255);
const Color4B kBlue(0, 0, 255, 255);
const Color4B kGreen(0, 255, 0, 255);
const Color4B kWhite(255, 255, 255, 255);

// A texture whose pixel (x, y) (top-left origin) is colourAt(x, y). The caller owns one reference.
Texture2D* makeTexture(int w, int h, const std::function<Color4B(int, int)>& colourAt) {
    // Four bytes a pixel, rows packed without padding, top row first. In a 40-wide picture pixel
    // (3, 2) starts at byte (2 * 40 + 3) * 4 = 332.
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            Color4B c = colourAt(x, y);
            uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    }
    Texture2D* t = new Texture2D();
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and can't be
    // used in a function that returns one.
    EXPECT_TRUE(t->initWithPixels(rgba.data(), w, h));
    return t;
}

Texture2D* solid(int w, int h, Color4B c) {
    return makeTexture(w, h, [c](int, int) { return c; });
}

// The limits allow for small rounding but not for blends: half red over blue, about (128, 0, 127),
// is neither red nor blue.
bool isRed(const Color4B& c) {
    return c.r > 200 && c.g < 50 && c.b < 50;
}
bool isBlue(const Color4B& c) {
    return c.b > 200 && c.r < 50 && c.g < 50;
}

class RendererTest : public RenderFixture {
protected:
    // Adds a sprite of `texture` to the scene (autoreleased, owned by the scene).
    Sprite* addSprite(Texture2D* texture) {
        Sprite* s = Sprite::createWithTexture(texture);
        EXPECT_NE(s, nullptr);
        scene()->addChild(s);
        return s;
    }
};

// `place` runs once the sprite is in the scene and before the frame is drawn, so a case sets only
// what it is about and leaves the rest at its defaults.
struct PlacementCase {
    const char* name;
    std::function<void(Sprite*)> place;
    // Expected red pixels: x0..x1 and y0..y1 inclusive, frame pixels (y down; frame = design here).
    int x0, y0, x1, y1;
};

// Worked for the first case: centred on (200, 100), the picture spans x 180 to 220 and design y 90
// to 110. That gives columns 180..219 and, from 720 - 110 and 720 - 90, rows 610..629.
TEST_F(RendererTest, SpritePlacementLandsOnExpectedPixels) {
    // A 40 x 20 red picture. Design y up, frame y down: frame row = 720 - design y.
    const PlacementCase cases[] = {
        {"centre anchor", [](Sprite* s) { s->setPosition(200, 100); }, 180, 610, 219, 629},
        {"lower-left anchor",
         [](Sprite* s) {
             // The position now names the lower-left corner, so the picture spans design y 100 to
             // 120, which is rows 600..619.
             s->setAnchorPoint(Point(0, 0));
             s->setPosition(200, 100);
         },
         200, 600, 239, 619},
        {"upper-right anchor",
         [](Sprite* s) {
             // The picture now lies to the left of and below the position: x 160 to 200 and design
             // y 80 to 100, which is rows 620..639.
             s->setAnchorPoint(Point(1, 1));
             s->setPosition(200, 100);
         },
         160, 620, 199, 639},
        {"anchor ignored for position",
         [](Sprite* s) {
             // The anchor isn't changed, yet the position counts as the lower-left corner, so the
             // box is the same as in the lower-left case.
             s->ignoreAnchorPointForPosition(true);
             s->setPosition(200, 100);
         },
         200, 600, 239, 619},
        {"non-uniform scale about the centre",
         [](Sprite* s) {
             // 40 * 2 by 20 * 3 gives 80 x 60 around (200, 100): columns 160..239 and, for design
             // y 70 to 130, rows 590..649.
             s->setPosition(200, 100);
             s->setScaleX(2);
             s->setScaleY(3);
         },
         160, 590, 239, 649},
        {"quarter turn clockwise",
         [](Sprite* s) {
             // The turn swaps the sides to 20 x 40 about the same centre: columns 190..209, rows
             // 600..639.
             s->setPosition(200, 100);
             s->setRotation(90);
         },
         190, 600, 209, 639},
    };
    Texture2D* red = solid(40, 20, kRed);
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.name);
        Sprite* s = addSprite(red);
        c.place(s);
        step();
        int x0, y0, x1, y1;
        // The four bounds are uninitialised until red is found, so the test has to stop here if
        // there is none.
        ASSERT_TRUE(pixelBounds(isRed, &x0, &y0, &x1, &y1));
        EXPECT_NEAR(x0, c.x0, 1);
        EXPECT_NEAR(y0, c.y0, 1);
        EXPECT_NEAR(x1, c.x1, 1);
        EXPECT_NEAR(y1, c.y1, 1);
        // The next case needs a frame with one red box in it; a sprite left behind would widen the
        // bounds.
        s->removeFromParent();
    }
    red->release();
}

TEST_F(RendererTest, NestedTransformsCompose) {
    // Parent at (400, 300) turned 90 degrees clockwise and scaled 2; child 20 to its right.
    Texture2D* red = solid(10, 10, kRed);
    // A plain node draws nothing itself; only its transform shows, through the child.
    engine::Node* parent = engine::Node::create();
    parent->setPosition(400, 300);
    parent->setRotation(90);
    parent->setScale(2);
    scene()->addChild(parent);
    Sprite* child = Sprite::createWithTexture(red);
    child->setPosition(20, 0);
    parent->addChild(child);
    step();
    // (20, 0) scaled 2 -> (40, 0), turned clockwise -> (0, -40): centre at design (400, 260), 20 x 20.
    int x0, y0, x1, y1;
    ASSERT_TRUE(pixelBounds(isRed, &x0, &y0, &x1, &y1));
    // Inclusive bounds put the middle half a pixel low: columns 390..409 average 399.5, which the
    // tolerance of 1 accepts.
    EXPECT_NEAR((x0 + x1) / 2.0, 400, 1);
    EXPECT_NEAR((y0 + y1) / 2.0, 720 - 260, 1);
    EXPECT_NEAR(x1 - x0 + 1, 20, 1);
    EXPECT_NEAR(y1 - y0 + 1, 20, 1);
    red->release();
}

TEST_F(RendererTest, FlipsAndRotationMirrorThePicture) {
    // Left half red, right half blue; top half of a second picture red, bottom half blue.
    Texture2D* leftRight = makeTexture(40, 40, [](int x, int) { return x < 20 ? kRed : kBlue; });
    Texture2D* topBottom = makeTexture(40, 40, [](int, int y) { return y < 20 ? kRed : kBlue; });
    // The picture spans 280 to 320 on both axes, so a probe 10 from the centre sits in the middle
    // of a half, well away from the colour border and the edges. Design y points up: (300, 310) is
    // in the upper half.
    struct Case {
        const char* name;
        Texture2D* texture;
        bool flipX, flipY;
        float rotation;
        Point redProbe, blueProbe;  // design points 10 away from the centre (300, 300)
    };
    const Case cases[] = {
        {"plain", leftRight, false, false, 0, Point(290, 300), Point(310, 300)},
        {"flip x", leftRight, true, false, 0, Point(310, 300), Point(290, 300)},
        {"flip y keeps left/right", leftRight, false, true, 0, Point(290, 300), Point(310, 300)},
        {"plain, top red", topBottom, false, false, 0, Point(300, 310), Point(300, 290)},
        {"flip y", topBottom, false, true, 0, Point(300, 290), Point(300, 310)},
        {"clockwise quarter: left goes up", leftRight, false, false, 90, Point(300, 310), Point(300, 290)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sprite* s = addSprite(c.texture);
        s->setPosition(300, 300);
        s->setFlipX(c.flipX);
        s->setFlipY(c.flipY);
        s->setRotation(c.rotation);
        step();
        EXPECT_TRUE(isRed(pixelAtDesign(c.redProbe.x, c.redProbe.y)));
        EXPECT_TRUE(isBlue(pixelAtDesign(c.blueProbe.x, c.blueProbe.y)));
        s->removeFromParent();
    }
    leftRight->release();
    topBottom->release();
}

TEST_F(RendererTest, OpacityAndColourBlend) {
    Texture2D* white = solid(40, 40, kWhite);
    Texture2D* blue = solid(40, 40, kBlue);
    // Added first and so drawn first; `over` is then blended on top of it at the same place.
    Sprite* under = addSprite(blue);
    under->setPosition(100, 100);
    Sprite* over = addSprite(white);
    over->setPosition(100, 100);
    // The tint multiplies the picture's colour. On white the result is the tint itself, here pure
    // red.
    over->setColor(Color3B(255, 0, 0));
    // 128 / 255 is about 0.502, so red adds 255 * 0.502 = 128 and the blue beneath keeps 255 *
    // 0.498 = 127.
    over->setOpacity(128);
    Sprite* tinted = addSprite(white);
    tinted->setPosition(300, 100);
    tinted->setColor(Color3B(0, 255, 0));
    step();
    // Half red over blue.
    EXPECT_TRUE(colourNear(pixelAtDesign(100, 100), Color4B(128, 0, 127, 255), 3));
    EXPECT_TRUE(colourNear(pixelAtDesign(300, 100), kGreen, 1));

    // A fully transparent sprite and an invisible one draw nothing.
    over->setOpacity(0);
    tinted->setVisible(false);
    step();
    // With the upper sprite gone the blue shows at full strength, so no trace of the tint is left;
    // the other spot falls back to the background.
    EXPECT_TRUE(colourNear(pixelAtDesign(100, 100), kBlue, 1));
    EXPECT_TRUE(colourNear(pixelAtDesign(300, 100), Color4B(0, 0, 0, 255), 1));
    white->release();
    blue->release();
}

TEST_F(RendererTest, ClippingNodeCutsItsChildrenAndNestedClipsIntersect) {
    Texture2D* red = solid(200, 200, kRed);
    // The clip spans 100 to 200 on both axes, inside the sprite on each side, so all four edges of
    // the red area come from the clip.
    engine::ClippingNode* outer = engine::ClippingNode::create(Rect(100, 100, 100, 100));
    scene()->addChild(outer);
    Sprite* s = Sprite::createWithTexture(red);
    s->setPosition(150, 150);  // covers 50..250 on both axes
    outer->addChild(s);
    step();
    int x0, y0, x1, y1;
    ASSERT_TRUE(pixelBounds(isRed, &x0, &y0, &x1, &y1));
    EXPECT_EQ(x0, 100);
    EXPECT_EQ(x1, 199);
    // The y axis turns over: the clip's top at design 200 becomes row 520, and its bottom at 100
    // ends with row 619.
    EXPECT_EQ(y0, 720 - 200);
    EXPECT_EQ(y1, 720 - 101);

    // A clip inside the first one, half outside it: only the overlap stays.
    s->retain();
    // Leaving the old parent gives up that parent's reference. The retain keeps the sprite alive
    // until `inner` holds it, and the release after addChild balances the retain.
    s->removeFromParent();
    engine::ClippingNode* inner = engine::ClippingNode::create(Rect(150, 150, 100, 100));
    outer->addChild(inner);
    inner->addChild(s);
    s->release();
    step();
    ASSERT_TRUE(pixelBounds(isRed, &x0, &y0, &x1, &y1));
    // Neither clip node is moved, so their rectangles share one space: 150 to 250 cut with 100 to
    // 200 leaves 150 to 200, which is columns 150..199 and rows 520..569.
    EXPECT_EQ(x0, 150);
    EXPECT_EQ(x1, 199);
    EXPECT_EQ(y0, 720 - 200);
    EXPECT_EQ(y1, 720 - 151);

    // Disjoint clips leave nothing; the clip stack is empty after the frame.
    inner->setClipRect(Rect(300, 300, 50, 50));
    step();
    EXPECT_FALSE(pixelBounds(isRed, &x0, &y0, &x1, &y1));
    EXPECT_EQ(renderer()->clipDepth(), 0u);
    red->release();
}

TEST_F(RendererTest, PixelClipUsesTheScissorBoxConvention) {
    // Box origin at the frame's lower-left: (20, 10) 40 x 20 covers rows 720-30 .. 720-11.
    Texture2D* red = solid(400, 400, kRed);
    // The frame is driven by hand, without a scene: the clip has to be pushed and popped between
    // beginFrame and endFrame, around the quad it cuts.
    renderer()->beginFrame(Color4B(0, 0, 0, 255));
    renderer()->pushClipRectInPixels(Rect(20, 10, 40, 20));
    // The quad covers 400 x 400 from the lower-left corner and so the whole box; the red that is
    // left has the exact shape of the clip.
    drawTexturedQuad(renderer(), red, Rect(0, 0, 400, 400), Rect(0, 0, 400, 400),
                     engine::AffineTransform::identity(), kWhite, false, false);
    renderer()->popClipRect();
    renderer()->endFrame();
    std::vector<Color4B> px;
    int w = 0, h = 0;
    ASSERT_TRUE(renderer()->readPixels(&px, &w, &h));
    // The minima start past the last pixel and the maxima before the first, so the first red pixel
    // sets all four.
    int count = 0, minX = w, minY = h, maxX = -1, maxY = -1;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (!isRed(px[static_cast<size_t>(y) * w + x])) continue;
            ++count;
            minX = std::min(minX, x), maxX = std::max(maxX, x);
            minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
    }
    // Count and bounds work together: 800 red pixels within bounds of 40 x 20 leave no room for a
    // hole or a stray pixel.
    EXPECT_EQ(count, 40 * 20);
    EXPECT_EQ(minX, 20);
    EXPECT_EQ(maxX, 59);
    EXPECT_EQ(minY, 720 - 30);
    EXPECT_EQ(maxY, 720 - 11);
    red->release();
}

TEST_F(RendererTest, OutlinesTouchTheEdgesOnly) {
    engine::DrawNode* shapes = engine::DrawNode::create();
    // `true` closes the outline, so the four points give four edges, the last one running back to
    // the first point. The line count at the end relies on it.
    shapes->drawPolygonOutline({Point(100, 100), Point(200, 100), Point(200, 200), Point(100, 200)}, true,
                               kGreen);
    shapes->drawSolidRect(Rect(400, 100, 50, 50), kBlue);
    scene()->addChild(shapes);
    step();
    auto green = [](const Color4B& c) { return c.g > 200 && c.r < 50; };
    // The edge at design y 100 runs exactly between two pixel rows: 100.5 falls in row 619 and
    // 99.5 in row 620. Either may hold the line, so one green probe is enough.
    EXPECT_TRUE(green(pixelAtDesign(150, 100.5f)) || green(pixelAtDesign(150, 99.5f)));  // bottom edge
    EXPECT_TRUE(green(pixelAtDesign(100.5f, 150)) || green(pixelAtDesign(99.5f, 150)));  // left edge
    EXPECT_FALSE(green(pixelAtDesign(150, 150)));                                        // inside
    EXPECT_TRUE(colourNear(pixelAtDesign(425, 125), kBlue, 1));
    EXPECT_GT(renderer()->getStats().lines, 3u);
}

TEST_F(RendererTest, TurnedQuadsOfOneTextureShareOneBatchUprightOnesAreBlits) {
    Texture2D* red = solid(8, 8, kRed);
    for (int i = 0; i < 50; ++i) {
        Sprite* s = addSprite(red);
        // The sprites overlap in a row from x 10 to 500; with a shared texture and a 30 degree
        // turn, all 50 are expected in a single batch.
        s->setPosition(10.0f + i * 10, 10);
        s->setRotation(30);
    }
    step();
    EXPECT_EQ(renderer()->getStats().quads, 50u);
    EXPECT_EQ(renderer()->getStats().batches, 1u);

    // The turned sprites have to go first, or they would be counted again in the next frame.
    scene()->removeAllChildren();
    for (int i = 0; i < 20; ++i) addSprite(red)->setPosition(10.0f + i * 10, 10);
    step();
    EXPECT_EQ(renderer()->getStats().quads, 20u);
    // An upright quad counts as a batch of its own even though the texture never changes.
    EXPECT_EQ(renderer()->getStats().batches, 20u);
    red->release();
}

TEST_F(RendererTest, SavesTheFrameAsPng) {
    Texture2D* red = solid(40, 40, kRed);
    addSprite(red)->setPosition(100, 100);
    step();
    std::string path = scratchDir() + "frame.png";
    ASSERT_TRUE(renderer()->savePNG(path));
    Texture2D* saved = new Texture2D();
    ASSERT_TRUE(saved->initWithImageFile(path));
    EXPECT_EQ(saved->getPixelsWide(), 1280);
    EXPECT_EQ(saved->getPixelsHigh(), 720);
    // pixelAt counts rows from the top, so the sprite's centre at design (100, 100) is read at row
    // 720 - 100 = 620.
    EXPECT_TRUE(isRed(saved->pixelAt(100, 620)));
    EXPECT_TRUE(colourNear(saved->pixelAt(10, 10), Color4B(0, 0, 0, 255)));
    saved->release();

    // The capture starts only now, so the count covers the failed save and not the successful one
    // before it.
    LogCapture log;
    EXPECT_FALSE(renderer()->savePNG("/nonexistent-dir/frame.png"));
    EXPECT_EQ(log.count("/nonexistent-dir/frame.png"), 1);
    red->release();
}

// The design space is stretched over the frame (exact fit).
class ScaledRendererTest : public RenderFixture {
protected:
    // Half the design width but three quarters of its height, so a mix-up of the two axis scales
    // would show.
    ScaledRendererTest() : RenderFixture(640, 540) {}
};

TEST_F(ScaledRendererTest, DesignSpaceIsStretchedOverTheFrame) {
    Texture2D* red = solid(40, 20, kRed);
    // Made directly, since this fixture doesn't derive from RendererTest and has no addSprite.
    Sprite* s = Sprite::createWithTexture(red);
    s->setAnchorPoint(Point(0, 0));
    s->setPosition(200, 100);
    scene()->addChild(s);
    step();
    // x scale 0.5, y scale 0.75: 20 x 15 pixels from (100, 540 - 90 - 15).
    int x0, y0, x1, y1;
    ASSERT_TRUE(pixelBounds(isRed, &x0, &y0, &x1, &y1));
    // The edges fall on whole pixels, so the comparison can be exact: x 200 and 240 become 100 and
    // 120, design y 100 and 120 become 75 and 90, which is rows 450..464.
    EXPECT_EQ(x0, 100);
    EXPECT_EQ(x1, 119);
    EXPECT_EQ(y0, 540 - 90);
    EXPECT_EQ(y1, 540 - 76);
    red->release();
}

}  // namespace

namespace {

// Outside the fixture: renderers made and dropped while textures outlive them.
TEST(RendererLifetimeTest, TexturesOutliveRenderersAndMoveBetweenThem) {
    // One texture serves both rounds. The second renderer has to draw it correctly although the
    // first one, which drew it before, no longer exists.
    Texture2D* red = solid(10, 10, kRed);
    for (int round = 0; round < 2; ++round) {
        std::unique_ptr<engine::Renderer> r = engine::createRenderer(engine::RendererKind::Headless, 40, 40);
        ASSERT_TRUE(r);
        r->beginFrame(Color4B(0, 0, 0, 255));
        r->setDesignToFrame(1, 1, 0, 0);  // whatever the GL view of earlier tests says
        drawTexturedQuad(r.get(), red, Rect(0, 0, 10, 10), Rect(0, 0, 10, 10),
                         engine::AffineTransform::identity(), kWhite, false, false);
        r->endFrame();
        std::vector<Color4B> px;
        int w = 0, h = 0;
        ASSERT_TRUE(r->readPixels(&px, &w, &h));
        // The quad stands on the frame's lower edge and covers rows 30..39 of 40, so column 5, row
        // 35 is near its middle.
        EXPECT_TRUE(isRed(px[static_cast<size_t>(35) * w + 5]));
        EXPECT_EQ(engine::Renderer::fromSerial(r->serial()), r.get());
        // Copied out while the renderer is alive, since r can't be asked after the reset. The
        // lookup must then give null, not a dangling pointer.
        uint64_t serial = r->serial();
        r.reset();
        EXPECT_EQ(engine::Renderer::fromSerial(serial), nullptr);
    }
    red->release();  // its upload died with the second renderer: nothing left to free twice
}

TEST(RendererLifetimeTest, WindowBackendOpensOnTheOffscreenDriver) {
    // Without a window backend the factory has to give null; the skip then leaves the test before
    // any window is asked for.
    if (!ENGINE_HAS_WINDOW) {
        EXPECT_EQ(engine::createRenderer(engine::RendererKind::Window, 64, 48, "test"), nullptr);
        GTEST_SKIP() << "a phone build has no window renderer";
    }
    // SDL's software renderer on the window: the GL drivers of the machine leak in LeakSanitizer's eyes.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    // SDL reads these hints while it sets up the window and its renderer, so both must be set
    // before createRenderer.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    std::unique_ptr<engine::Renderer> r =
        engine::createRenderer(engine::RendererKind::Window, 64, 48, "test");
    ASSERT_TRUE(r) << "SDL_VIDEODRIVER=offscreen is set by the test environment";
    EXPECT_EQ(r->getFrameWidth(), 64);
    EXPECT_EQ(r->getFrameHeight(), 48);
    Texture2D* blue = solid(8, 8, kBlue);
    r->beginFrame(Color4B(0, 0, 0, 255));
    r->setDesignToFrame(1, 1, 0, 0);
    drawTexturedQuad(r.get(), blue, Rect(0, 0, 8, 8), Rect(0, 0, 8, 8), engine::AffineTransform::identity(),
                     kWhite, false, false);
    std::vector<Color4B> px;
    int w = 0, h = 0;
    ASSERT_TRUE(r->readPixels(&px, &w, &h));  // inside the frame: what is drawn so far
    // The 8 x 8 quad covers rows 40..47 of the 48-row frame; column 4, row 44 lies inside it.
    EXPECT_TRUE(isBlue(px[static_cast<size_t>(44) * w + 4]));
    r->endFrame();
    // The texture goes before its renderer here, the opposite order to the test above.
    blue->release();
    r.reset();
    // Hints hold for the whole process, so both are set again once the renderer is gone and before
    // other tests run.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "");
    // A frame without width is refused with null, for the headless kind too.
    EXPECT_EQ(engine::createRenderer(engine::RendererKind::Headless, 0, 10), nullptr);
}

}  // namespace
