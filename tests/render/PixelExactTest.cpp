// Upright sprites come out exactly as their texture predicts: at 1:1, flipped, enlarged and reduced,
// with nearest and linear sampling, on a design-sized frame and on a phone-sized one. Big quads,
// upright or turned, stay inside their texture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/resources/Texture2D.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "support/RenderFixture.h"

using engine::Color4B;
using engine::Point;
using engine::Sprite;
using engine::Texture2D;

namespace {

// Every texel differs from its neighbours in each channel, so a texel off in any direction shows.
Color4B patternAt(int x, int y) {
    return Color4B(static_cast<uint8_t>(x * 7 + 3), static_cast<uint8_t>(y * 5 + 11),
                   static_cast<uint8_t>((x * 3 + y * 13) & 255), 255);
}

Texture2D* patternTexture(int w, int h) {
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            Color4B c = patternAt(x, y);
            uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    }
    Texture2D* t = new Texture2D();
    EXPECT_TRUE(t->initWithPixels(rgba.data(), w, h));
    return t;
}

// What the texture gives at texture coordinate (u, v) in texels (texel centres at +0.5).
Color4B sampleNearest(float u, float v, int w, int h) {
    int x = std::min(w - 1, std::max(0, static_cast<int>(std::floor(u))));
    int y = std::min(h - 1, std::max(0, static_cast<int>(std::floor(v))));
    return patternAt(x, y);
}

Color4B sampleLinear(float u, float v, int w, int h) {
    float fx = u - 0.5f, fy = v - 0.5f;
    int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    float ax = fx - x0, ay = fy - y0;
    auto at = [&](int x, int y) {
        return patternAt(std::min(w - 1, std::max(0, x)), std::min(h - 1, std::max(0, y)));
    };
    Color4B c00 = at(x0, y0), c10 = at(x0 + 1, y0), c01 = at(x0, y0 + 1), c11 = at(x0 + 1, y0 + 1);
    auto mix = [&](uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
        float top = a + (b - a) * ax, bottom = c + (d - c) * ax;
        return static_cast<uint8_t>(std::lround(top + (bottom - top) * ay));
    };
    return Color4B(mix(c00.r, c10.r, c01.r, c11.r), mix(c00.g, c10.g, c01.g, c11.g),
                   mix(c00.b, c10.b, c01.b, c11.b), 255);
}

struct ExactCase {
    const char* name;
    int textureW, textureH;
    float frameScale;  // frame pixels per texel
    bool flipX, flipY, linear;
};

class PixelExactFixture : public RenderFixture {
protected:
    using RenderFixture::RenderFixture;

    // Draws the case's sprite with its top-left corner on frame pixel (left, top) and returns how
    // many of its pixels, and of the one-pixel ring around it, differ from the prediction.
    int wrongPixels(const ExactCase& c, int left, int top, std::string* firstWrong) {
        scene()->removeAllChildren();
        Texture2D* t = patternTexture(c.textureW, c.textureH);
        if (c.linear) {
            t->setAntiAliasTexParameters();
        } else {
            t->setAliasTexParameters();
        }
        Sprite* s = Sprite::createWithTexture(t);
        t->release();
        float designScale = static_cast<float>(frameWidth()) / kDesignWidth;
        int w = static_cast<int>(std::lround(c.textureW * c.frameScale));
        int h = static_cast<int>(std::lround(c.textureH * c.frameScale));
        s->setAnchorPoint(Point(0, 0));
        s->setScale(c.frameScale / designScale);
        s->setPosition(left / designScale, (frameHeight() - top - h) / designScale);
        s->setFlipX(c.flipX);
        s->setFlipY(c.flipY);
        scene()->addChild(s);
        step();
        int wrong = 0;
        for (int y = top - 1; y <= top + h; ++y) {
            for (int x = left - 1; x <= left + w; ++x) {
                Color4B want(0, 0, 0, 255);
                bool inside = x >= left && x < left + w && y >= top && y < top + h;
                if (inside) {
                    int dx = c.flipX ? w - 1 - (x - left) : x - left;
                    int dy = c.flipY ? h - 1 - (y - top) : y - top;
                    float u = (dx + 0.5f) / c.frameScale, v = (dy + 0.5f) / c.frameScale;
                    want = c.linear ? sampleLinear(u, v, c.textureW, c.textureH)
                                    : sampleNearest(u, v, c.textureW, c.textureH);
                }
                Color4B got = pixel(x, y);
                bool same = c.linear ? colourNear(got, want, 2) : got == want;
                if (!same && wrong++ == 0 && firstWrong) {
                    char buf[160];
                    std::snprintf(buf, sizeof buf, "(%d,%d) got %d,%d,%d,%d want %d,%d,%d,%d", x, y, got.r,
                                  got.g, got.b, got.a, want.r, want.g, want.b, want.a);
                    *firstWrong = buf;
                }
            }
        }
        return wrong;
    }

    void expectAllExact() {
        const ExactCase cases[] = {
            {"1:1", 32, 32, 1, false, false, false},
            {"flipX", 32, 32, 1, true, false, false},
            {"flipY", 32, 32, 1, false, true, false},
            {"flipXY", 32, 32, 1, true, true, false},
            {"2x nearest", 32, 32, 2, false, false, false},
            {"0.5x nearest", 32, 32, 0.5f, false, false, false},
            {"2x linear", 32, 32, 2, false, false, true},
            {"0.5x linear", 32, 32, 0.5f, false, false, true},
            {"2x nearest flipped", 32, 32, 2, true, true, false},
            {"not square 1:1", 40, 24, 1, false, false, false},
        };
        for (const ExactCase& c : cases) {
            std::string first;
            EXPECT_EQ(wrongPixels(c, 102, 60, &first), 0) << c.name << " first wrong pixel " << first;
        }
    }
};

class PixelExactTest : public PixelExactFixture {};

class PhoneFramePixelExactTest : public PixelExactFixture {
protected:
    PhoneFramePixelExactTest() : PixelExactFixture(1920, 1080) {}
};

TEST_F(PixelExactTest, UprightSpritesMatchTheirTexture) {
    expectAllExact();
}

TEST_F(PhoneFramePixelExactTest, UprightSpritesMatchTheirTexture) {
    expectAllExact();
}

TEST_F(PhoneFramePixelExactTest, BigUprightSpriteMatchesItsTexture) {
    // 1600 x 960 pixels of an 800-pixel-wide picture: far past what SDL's triangle blitter can
    // address without wrapping.
    std::string first;
    EXPECT_EQ(wrongPixels({"big 2x", 800, 480, 2, false, false, false}, 160, 60, &first), 0) << first;
}

TEST_F(PhoneFramePixelExactTest, BigTurnedSpriteStaysInsideItsTexture) {
    // One colour everywhere: whatever the rasteriser samples, a pixel of another colour inside the
    // picture was read from outside the texture.
    const Color4B green(20, 200, 40, 255);
    std::vector<uint8_t> rgba(800 * 480 * 4);
    for (size_t i = 0; i < rgba.size(); i += 4)
        rgba[i] = green.r, rgba[i + 1] = green.g, rgba[i + 2] = green.b, rgba[i + 3] = 255;
    Texture2D* t = new Texture2D();
    ASSERT_TRUE(t->initWithPixels(rgba.data(), 800, 480));
    Sprite* s = Sprite::createWithTexture(t);
    t->release();
    s->setPosition(640, 360);
    s->setScale(1.4f);
    s->setRotation(20);
    scene()->addChild(s);
    step();
    // The picture's inner part: its centre and a disc well inside the turned rectangle.
    int wrong = 0, inside = 0;
    for (int y = 540 - 300; y <= 540 + 300; y += 3) {
        for (int x = 960 - 300; x <= 960 + 300; x += 3) {
            if ((x - 960) * (x - 960) + (y - 540) * (y - 540) > 300 * 300) continue;
            ++inside;
            if (!colourNear(pixel(x, y), green, 1)) ++wrong;
        }
    }
    EXPECT_GT(inside, 10000);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(renderer()->getStats().quads, 1u);
}

}  // namespace
