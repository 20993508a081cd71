// TTF labels with real fonts: sizes that agree with the font's own metrics and grow with the font
// size, wrapping and alignment inside a box, Chinese text drawn (with the fallback font where the
// chosen font lacks it), font resolution through the search paths, and bad fonts refused cleanly.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/resources/FileUtils.h"
#include "engine/resources/Texture2D.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Scene.h"
#include "engine/text/FontCache.h"
#include "engine/text/GlyphCache.h"
#include "engine/text/PicturePool.h"
#include "engine/text/TextRenderer.h"
#include "support/LogCapture.h"
#include "support/RenderFixture.h"

using engine::FontCache;
using engine::LabelTTF;
using engine::Size;

namespace {

const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* kWqy = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
// "中文标签" (Chinese label).
const char* kChinese = "\xE4\xB8\xAD\xE6\x96\x87\xE6\xA0\x87\xE7\xAD\xBE";

// Pixels of the label's texture with some coverage.
int inkedPixels(LabelTTF* label) {
    engine::Texture2D* t = label->getTexture();
    if (!t) return 0;
    int n = 0;
    for (int y = 0; y < t->getPixelsHigh(); ++y) {
        for (int x = 0; x < t->getPixelsWide(); ++x) n += t->pixelAt(x, y).a > 64 ? 1 : 0;
    }
    return n;
}

class LabelTTFTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        FontCache::instance().purge();
        if (TTF_WasInit() == 0) TTF_Init();
    }
    void TearDown() override {
        FontCache::instance().purge();
        FontCache::instance().setFallbackFiles({kWqy, kDejaVu});
        RenderFixture::TearDown();
    }
    // Width and height SDL_ttf itself gives for `text` in `file` at `size` points.
    static Size ttfSize(const char* file, int size, const char* text) {
        TTF_Font* f = TTF_OpenFont(file, size);
        EXPECT_NE(f, nullptr);
        int w = 0, h = 0;
        TTF_SizeUTF8(f, text, &w, &h);
        int height = TTF_FontHeight(f);
        TTF_CloseFont(f);
        return Size(static_cast<float>(w), static_cast<float>(height));
    }
};

TEST_F(LabelTTFTest, SizeFollowsTheFontsMetricsAndGrowsWithTheFontSize) {
    float previousWidth = 0, previousHeight = 0;
    for (int size : {12, 20, 30, 48}) {
        SCOPED_TRACE(size);
        LabelTTF* label = LabelTTF::create("Hello, world", kDejaVu, static_cast<float>(size));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getContentSize(), ttfSize(kDejaVu, size, "Hello, world"));
        EXPECT_GT(label->getContentSize().width, previousWidth);
        EXPECT_GT(label->getContentSize().height, previousHeight);
        previousWidth = label->getContentSize().width;
        previousHeight = label->getContentSize().height;
        EXPECT_GT(inkedPixels(label), 0);
    }
    // Fractional sizes lie between their neighbours.
    float w20 = LabelTTF::create("Hello, world", kDejaVu, 20)->getContentSize().width;
    float w21 = LabelTTF::create("Hello, world", kDejaVu, 21)->getContentSize().width;
    float wHalf = LabelTTF::create("Hello, world", kDejaVu, 20.5f)->getContentSize().width;
    EXPECT_GE(wHalf, w20);
    EXPECT_LE(wHalf, w21);
    EXPECT_LT(w20, w21);
}

TEST_F(LabelTTFTest, ChangingTheLabelRedrawsAndRemeasures) {
    LabelTTF* label = LabelTTF::create("ab", kDejaVu, 20);
    ASSERT_NE(label, nullptr);
    Size two = label->getContentSize();
    label->setString("abab");
    EXPECT_GT(label->getContentSize().width, two.width);
    EXPECT_EQ(label->getString(), "abab");
    label->setFontSize(40);
    EXPECT_EQ(label->getContentSize(), ttfSize(kDejaVu, 40, "abab"));
    label->setString("");
    EXPECT_EQ(label->getContentSize(), Size(0, 0));
    EXPECT_EQ(label->getTexture(), nullptr);

    // Two lines: one line skip plus one line.
    label->setFontSize(20);
    label->setString("ab\ncd");
    EXPECT_EQ(label->getLineCount(), 2);
    EXPECT_FLOAT_EQ(label->getContentSize().height,
                    label->getLineHeight() + ttfSize(kDejaVu, 20, "ab").height);
}

TEST_F(LabelTTFTest, BoxesWrapAndAlign) {
    std::string text = "the quick brown fox jumps over the lazy dog";
    LabelTTF* wrapped = LabelTTF::create(text, kDejaVu, 20, Size(120, 0), engine::TextHAlignment::Left);
    ASSERT_NE(wrapped, nullptr);
    EXPECT_GT(wrapped->getLineCount(), 2);
    EXPECT_FLOAT_EQ(wrapped->getContentSize().width, 120);
    // Chinese breaks between characters.
    std::string longChinese;
    for (int i = 0; i < 6; ++i) longChinese += kChinese;
    LabelTTF* cjk = LabelTTF::create(longChinese, kWqy, 20, Size(100, 0), engine::TextHAlignment::Left);
    EXPECT_GE(cjk->getLineCount(), 5);

    // A fixed box: the size is the box; right alignment puts the ink at the right edge.
    LabelTTF* right = LabelTTF::create("ab", kDejaVu, 20, Size(200, 60), engine::TextHAlignment::Right,
                                       engine::TextVAlignment::Bottom);
    EXPECT_EQ(right->getContentSize(), Size(200, 60));
    engine::Texture2D* t = right->getTexture();
    ASSERT_NE(t, nullptr);
    int minX = t->getPixelsWide(), minY = t->getPixelsHigh();
    for (int y = 0; y < t->getPixelsHigh(); ++y) {
        for (int x = 0; x < t->getPixelsWide(); ++x) {
            if (t->pixelAt(x, y).a > 64) minX = std::min(minX, x), minY = std::min(minY, y);
        }
    }
    EXPECT_GT(minX, 150);
    EXPECT_GT(minY, 30);
}

TEST_F(LabelTTFTest, ChineseTextIsDrawn) {
    // The Chinese font itself, and a Latin-only font that falls back to it for the Chinese part.
    for (const char* font : {kWqy, kDejaVu, "Marker Felt"}) {
        SCOPED_TRACE(font);
        LabelTTF* label = LabelTTF::create(kChinese, font, 24);
        ASSERT_NE(label, nullptr);
        EXPECT_GT(label->getContentSize().width, 4 * 20);
        EXPECT_GT(inkedPixels(label), 100);
    }
    // On screen, in the label's colour.
    LabelTTF* label = LabelTTF::create(kChinese, "Marker Felt", 40);
    label->setColor(engine::Color3B(255, 0, 0));
    label->setPosition(640, 360);
    scene()->addChild(label);
    step();
    EXPECT_GT(countPixels([](const engine::Color4B& c) { return c.r > 128 && c.g < 64 && c.b < 64; }), 200);
}

TEST_F(LabelTTFTest, FontNamesResolveThroughTheSearchPaths) {
    std::string dir = scratchDir();
    std::filesystem::copy_file(kDejaVu, dir + "myfont.ttf");
    engine::FileUtils::instance().setSearchPaths({dir});
    FontCache& cache = FontCache::instance();
    EXPECT_EQ(cache.resolveFontFile("myfont.ttf"), dir + "myfont.ttf");
    EXPECT_EQ(cache.resolveFontFile("myfont"), dir + "myfont.ttf");  // ".ttf" added
    {
        LogCapture log;
        EXPECT_EQ(cache.resolveFontFile("Marker Felt"), "");  // a family name: the fallback
        EXPECT_EQ(cache.font("Marker Felt", 20), cache.fallbackFont(20));
        // Said once, with the name and the font drawn instead.
        EXPECT_EQ(log.count("font \"Marker Felt\" not found; text in it is drawn with "), 1);
    }
    EXPECT_NE(cache.font("myfont", 20), cache.fallbackFont(20));
    EXPECT_EQ(LabelTTF::create("Hi", "myfont", 30)->getContentSize(), ttfSize(kDejaVu, 30, "Hi"));
}

TEST_F(LabelTTFTest, BadFontsFallBackWithOneLogLine) {
    std::string dir = scratchDir();
    ASSERT_TRUE(writeFile(dir + "broken.ttf", "definitely not a font file"));
    engine::FileUtils::instance().setSearchPaths({dir});
    FontCache& cache = FontCache::instance();
    {
        LogCapture log;
        EXPECT_EQ(cache.fontForFile(dir + "broken.ttf", 20), nullptr);
        EXPECT_EQ(cache.fontForFile(dir + "broken.ttf", 30), nullptr);
        EXPECT_EQ(log.count("broken.ttf"), 1);  // each failing file is logged once
    }
    for (const char* name : {"broken.ttf", "missing.ttf"}) {
        SCOPED_TRACE(name);
        LogCapture log;
        LabelTTF* a = LabelTTF::create("Hello", name, 20);
        LabelTTF* b = LabelTTF::create("Hello", name, 20);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_GT(inkedPixels(a), 0);
        EXPECT_LE(log.count(name), 1);
    }
    // No fallback at all: no label, one log line, no crash.
    cache.purge();
    cache.setFallbackFiles({dir + "broken.ttf", dir + "absent.ttc"});
    LogCapture log;
    EXPECT_EQ(LabelTTF::create("Hello", "Marker Felt", 20), nullptr);
    EXPECT_EQ(LabelTTF::create("Hello", "Marker Felt", 20), nullptr);
    EXPECT_EQ(log.count("no fallback font"), 1);
}

TEST_F(LabelTTFTest, MalformedUtf8IsDrawnNotDropped) {
    LabelTTF* label = LabelTTF::create(std::string("a\xFF\xC3", 3) + "b", kDejaVu, 20);
    ASSERT_NE(label, nullptr);
    EXPECT_GT(label->getContentSize().width, LabelTTF::create("ab", kDejaVu, 20)->getContentSize().width);
}

}  // namespace

namespace {

// The label's picture is put together from cached glyphs, or from SDL_ttf's picture of a run where
// shaping moves glyphs (kerning pairs); either way it must be what SDL_ttf draws, converted as SDL
// converts it, Latin and Chinese, on a line of their own and inside a wider box, the first time
// and from the cache.
TEST(TextRendererTest, PictureHoldsTheGlyphsAsSdlConvertsThem) {
    struct Case {
        const char* font;
        const char* text;
    };
    for (const Case& c : {Case{kWqy, "Velmora core"}, Case{kWqy, "客户端演示"}, Case{kWqy, "Hello, World"},
                          Case{kDejaVu, "AVATAR WAVE To. Ty"}, Case{kDejaVu, "office 123"},
                          Case{kWqy, "中文 and Latin 混排"}}) {
        const char* text = c.text;
        engine::TextStyle style;
        style.fontName = c.font;
        style.fontSize = 28;
        TTF_Font* font = FontCache::instance().font(c.font, 28);
        ASSERT_NE(font, nullptr);
        SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, text, SDL_Color{255, 255, 255, 255});
        ASSERT_NE(glyphs, nullptr);
        SDL_Surface* expected = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(glyphs);
        for (float boxExtra : {0.0f, 0.0f, 12.0f}) {
            if (boxExtra > 0) style.dimensions = engine::Size(expected->w + boxExtra, 0);
            SDL_Surface* picture = engine::TextRenderer::render(text, style, nullptr);
            ASSERT_NE(picture, nullptr) << text;
            ASSERT_EQ(picture->format->format, static_cast<Uint32>(SDL_PIXELFORMAT_RGBA32));
            ASSERT_EQ(picture->h, expected->h);
            ASSERT_EQ(picture->w, expected->w + static_cast<int>(boxExtra));
            int differing = 0, inked = 0;
            for (int y = 0; y < expected->h; ++y) {
                const uint8_t* a = static_cast<const uint8_t*>(picture->pixels) + y * picture->pitch;
                const uint8_t* b = static_cast<const uint8_t*>(expected->pixels) + y * expected->pitch;
                for (int x = 0; x < expected->w * 4; ++x) differing += a[x] != b[x];
                for (int x = 3; x < expected->w * 4; x += 4) inked += a[x] != 0;
                // Past the glyphs the box stays transparent.
                for (int x = expected->w * 4 + 3; x < picture->w * 4; x += 4) differing += a[x] != 0;
            }
            EXPECT_EQ(differing, 0) << text << " box +" << boxExtra;
            ASSERT_EQ(picture->w, expected->w + static_cast<int>(boxExtra));
            EXPECT_GT(inked, 50) << text;
            SDL_FreeSurface(picture);
        }
        SDL_FreeSurface(expected);
    }
}

// Each glyph is rendered once per font and size, and the font files are read once: a second label of
// the same characters renders nothing new, another size renders its own glyphs, and a purge drops
// the glyphs and the files' bytes (reopened on demand).
TEST(TextRendererTest, GlyphsAreRenderedOnceAndPurgedWithTheFonts) {
    FontCache& fonts = FontCache::instance();
    engine::GlyphCache& glyphs = engine::GlyphCache::instance();
    fonts.purge();
    EXPECT_EQ(fonts.fileBytesHeld(), 0u);
    EXPECT_EQ(glyphs.bytesHeld(), 0u);
    engine::TextStyle style;
    style.fontName = kWqy;
    style.fontSize = 20;
    const auto renders = [&](const char* text) {
        const size_t before = glyphs.glyphsRendered();
        SDL_FreeSurface(engine::TextRenderer::render(text, style, nullptr));
        return glyphs.glyphsRendered() - before;
    };
    EXPECT_EQ(renders("客户端演示"), 5u);
    EXPECT_EQ(renders("演示客户端"), 0u);
    EXPECT_EQ(renders("示例"), 1u);
    style.fontSize = 24;
    EXPECT_EQ(renders("客户端"), 3u);
    EXPECT_EQ(fonts.fileBytesHeld(), std::filesystem::file_size(kWqy));  // one copy for both sizes
    EXPECT_GT(glyphs.bytesHeld(), 0u);

    // Past the budget the cache starts afresh before the next text, and still draws it whole.
    glyphs.setBudget(1);
    SDL_Surface* picture = engine::TextRenderer::render("客户端演示", style, nullptr);
    ASSERT_NE(picture, nullptr);
    int inked = 0;
    for (int y = 0; y < picture->h; ++y)
        for (int x = 3; x < picture->w * 4; x += 4)
            inked += static_cast<const uint8_t*>(picture->pixels)[y * picture->pitch + x] > 64;
    EXPECT_GT(inked, 100);
    SDL_FreeSurface(picture);
    EXPECT_EQ(renders("客户端演示"), 5u);
    glyphs.setBudget(engine::GlyphCache::kDefaultBudget);

    fonts.purge();
    EXPECT_EQ(fonts.fileBytesHeld(), 0u);
    EXPECT_EQ(glyphs.bytesHeld(), 0u);
    EXPECT_EQ(renders("客户端"), 3u);
}

// Text pictures reuse the memory of pictures let go: one still held (here by a texture) keeps its
// pixels while others come and go, the memory does not grow with the number made, and a purge
// frees only what no picture uses.
TEST(TextRendererTest, PictureMemoryIsReusedOnlyOnceLetGo) {
    engine::PicturePool& pool = engine::PicturePool::instance();
    FontCache::instance().purge();
    engine::TextStyle style;
    style.fontName = kWqy;
    style.fontSize = 20;
    engine::Texture2D* kept = new engine::Texture2D();
    ASSERT_TRUE(kept->initWithSurface(engine::TextRenderer::render("客户端演示", style, nullptr)));
    const std::vector<uint8_t> before(kept->pixels(),
                                      kept->pixels() + kept->getPixelsWide() * kept->getPixelsHigh() * 4);
    size_t held = 0;
    for (int i = 0; i < 50; ++i) {
        SDL_Surface* a = engine::TextRenderer::render("演示客户端 " + std::to_string(i % 5), style, nullptr);
        SDL_Surface* b = engine::TextRenderer::render("Velmora " + std::to_string(i % 5 * 7), style, nullptr);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_NE(a->pixels, b->pixels);
        EXPECT_NE(a->pixels, static_cast<const void*>(kept->pixels()));
        SDL_FreeSurface(a);
        SDL_FreeSurface(b);
        if (i == 4) held = pool.bytesHeld();  // every size made once
    }
    EXPECT_GT(held, 0u);
    EXPECT_EQ(pool.bytesHeld(), held);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), kept->pixels()));

    FontCache::instance().purge();
    EXPECT_GT(pool.bytesHeld(), 0u);  // the kept picture's block
    EXPECT_TRUE(std::equal(before.begin(), before.end(), kept->pixels()));
    kept->release();
    FontCache::instance().purge();
    EXPECT_EQ(pool.bytesHeld(), 0u);
}
}  // namespace

namespace {

// Labels showing the same thing share one picture; anything that changes the picture (text, size,
// box, alignment) gives another, a font cache purge drops the shared ones, and a budget of 0 gives
// every label its own.
TEST_F(LabelTTFTest, LabelsOfTheSameTextShareOnePicture) {
    LabelTTF* a = LabelTTF::create(kChinese, kWqy, 20);
    LabelTTF* b = LabelTTF::create(kChinese, kWqy, 20);
    ASSERT_NE(a->getTexture(), nullptr);
    EXPECT_EQ(a->getTexture(), b->getTexture());
    EXPECT_EQ(a->getContentSize(), b->getContentSize());
    EXPECT_EQ(a->getLineCount(), b->getLineCount());
    EXPECT_NE(LabelTTF::create(kChinese, kWqy, 21)->getTexture(), a->getTexture());
    EXPECT_NE(LabelTTF::create(kChinese, kWqy, 20, Size(200, 0), engine::TextHAlignment::Right)->getTexture(),
              a->getTexture());
    b->setString("Velmora");
    EXPECT_NE(b->getTexture(), a->getTexture());
    EXPECT_GT(inkedPixels(b), 50);
    b->setString(kChinese);
    EXPECT_EQ(b->getTexture(), a->getTexture());

    engine::Texture2D* before = a->getTexture();
    FontCache::instance().purge();
    EXPECT_EQ(a->getTexture(), before);  // a label keeps what it shows
    EXPECT_NE(LabelTTF::create(kChinese, kWqy, 20)->getTexture(), before);

    LabelTTF::setSharedPictureBudget(0);
    EXPECT_NE(LabelTTF::create(kChinese, kWqy, 20)->getTexture(),
              LabelTTF::create(kChinese, kWqy, 20)->getTexture());
    LabelTTF::setSharedPictureBudget(LabelTTF::kDefaultSharedPictureBudget);
}

}  // namespace
