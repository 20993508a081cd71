// Textures from real image files: one texture per file through the cache, release of unused ones,
// reload from disk, and clean refusals (null + one log line naming the file) for bad files, before
// decoding for images whose header declares a size past the limit.
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "engine/resources/FileUtils.h"
#include "engine/resources/Texture2D.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "support/LogCapture.h"
#include "support/RenderFixture.h"

using engine::Color4B;
using engine::Texture2D;
using engine::TextureCache;

namespace {

class TextureCacheTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        ASSERT_TRUE(
            writePng(scratchDir() + "green.png", 6, 4, [](int, int) { return Color4B(0, 255, 0, 255); }));
        engine::FileUtils::instance().setSearchPaths({scratchDir()});
    }
};

TEST_F(TextureCacheTest, OneTexturePerFileWhateverTheName) {
    TextureCache& cache = TextureCache::instance();
    Texture2D* a = cache.addImage("green.png");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getPixelsWide(), 6);
    EXPECT_EQ(a->getPixelsHigh(), 4);
    EXPECT_EQ(a->getPath(), scratchDir() + "green.png");
    EXPECT_EQ(cache.addImage(scratchDir() + "green.png"), a);
    EXPECT_EQ(cache.textureForKey("green.png"), a);
    EXPECT_EQ(cache.count(), 1u);
    EXPECT_TRUE(colourNear(a->pixelAt(5, 3), Color4B(0, 255, 0, 255), 0));
}

TEST_F(TextureCacheTest, UnusedTexturesAreDroppedAndUsedOnesKept) {
    TextureCache& cache = TextureCache::instance();
    ASSERT_TRUE(writePng(scratchDir() + "kept.png", 2, 2, [](int, int) { return Color4B(1, 2, 3, 255); }));
    engine::Sprite* holder = engine::Sprite::create("kept.png");
    ASSERT_NE(holder, nullptr);
    scene()->addChild(holder);
    ASSERT_NE(cache.addImage("green.png"), nullptr);
    EXPECT_EQ(cache.count(), 2u);
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.count(), 1u);
    EXPECT_EQ(cache.textureForKey("green.png"), nullptr);
    EXPECT_EQ(cache.textureForKey("kept.png"), holder->getTexture());

    holder->removeFromParent();
    step();  // the pool drain frees the sprite
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.count(), 0u);
}

TEST_F(TextureCacheTest, ReloadReadsTheFileAgain) {
    Texture2D* t = TextureCache::instance().addImage("green.png");
    ASSERT_NE(t, nullptr);
    uint64_t version = t->contentVersion();
    ASSERT_TRUE(writePng(scratchDir() + "green.png", 6, 4, [](int, int) { return Color4B(255, 0, 0, 255); }));
    TextureCache::instance().reloadAllTextures();
    EXPECT_TRUE(colourNear(t->pixelAt(0, 0), Color4B(255, 0, 0, 255), 0));
    EXPECT_GT(t->contentVersion(), version);
}

TEST_F(TextureCacheTest, BadImagesGiveNullAndOneLogLine) {
    ASSERT_TRUE(writeFile(scratchDir() + "garbage.png", "this is not an image at all"));
    // A PNG cut after its header.
    std::vector<uint8_t> whole;
    ASSERT_TRUE(engine::FileUtils::instance().getFileData(scratchDir() + "green.png", &whole));
    ASSERT_TRUE(writeFile(scratchDir() + "truncated.png", std::string(whole.begin(), whole.begin() + 40)));
    ASSERT_TRUE(writeFile(scratchDir() + "empty.png", ""));
    // A missing file is one line (per asking script line: native code here), however often it is
    // asked for; a file that is no image is decoded and reported once.
    const struct {
        const char* name;
        int lines;
        bool missing;
    } cases[] = {{"missing.png", 1, true},
                 {"garbage.png", 1, false},
                 {"truncated.png", 1, false},
                 {"empty.png", 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_EQ(TextureCache::instance().addImage(c.name), nullptr);
        EXPECT_EQ(engine::Sprite::create(c.name), nullptr);
        engine::LoadResult result;
        EXPECT_EQ(TextureCache::instance().addImage(c.name, &result), nullptr);  // quiet
        EXPECT_EQ(result, c.missing ? engine::LoadResult::Missing : engine::LoadResult::Broken);
        EXPECT_EQ(log.count(c.name), c.lines);
        EXPECT_EQ(log.lines().size(), static_cast<size_t>(c.lines));
    }
    EXPECT_EQ(TextureCache::instance().count(), 0u);

    // Quiet from the first attempt, and a broken file that is replaced loads.
    LogCapture log;
    ASSERT_TRUE(writeFile(scratchDir() + "later.png", "not yet"));
    engine::LoadResult result;
    EXPECT_EQ(TextureCache::instance().addImage("later.png", &result), nullptr);
    EXPECT_EQ(result, engine::LoadResult::Broken);
    EXPECT_TRUE(log.lines().empty());
    ASSERT_TRUE(writeFile(scratchDir() + "later.png", std::string(whole.begin(), whole.end())));
    EXPECT_NE(TextureCache::instance().addImage("later.png", &result), nullptr);
    EXPECT_EQ(result, engine::LoadResult::Loaded);
}

TEST_F(TextureCacheTest, JpegFilesLoad) {
    Texture2D* png = new Texture2D();
    std::vector<uint8_t> blue(32 * 32 * 4);
    for (size_t i = 0; i < blue.size(); i += 4) blue[i + 2] = blue[i + 3] = 255;
    ASSERT_TRUE(png->initWithPixels(blue.data(), 32, 32));
    std::string jpgPath = scratchDir() + "blue.jpg";
    ASSERT_EQ(IMG_SaveJPG(png->surface(), jpgPath.c_str(), 95), 0);
    png->release();
    Texture2D* jpg = TextureCache::instance().addImage("blue.jpg");
    ASSERT_NE(jpg, nullptr);
    EXPECT_EQ(jpg->getPixelsWide(), 32);
    EXPECT_TRUE(colourNear(jpg->pixelAt(16, 16), Color4B(0, 0, 255, 255), 12));
}

std::vector<uint8_t> fileBytes(const std::string& path) {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(engine::FileUtils::instance().getFileData(path, &bytes));
    return bytes;
}

void putBe(std::vector<uint8_t>* bytes, size_t at, uint32_t value, int width) {
    for (int i = 0; i < width; ++i) (*bytes)[at + i] = static_cast<uint8_t>(value >> (8 * (width - 1 - i)));
}

// A real PNG whose IHDR chunk now declares width x height, with its checksum made right again so
// that the decoder believes it.
std::string pngDeclaring(std::vector<uint8_t> png, uint32_t width, uint32_t height) {
    putBe(&png, 16, width, 4);
    putBe(&png, 20, height, 4);
    putBe(&png, 29, static_cast<uint32_t>(crc32(0, png.data() + 12, 17)), 4);
    return std::string(png.begin(), png.end());
}

// A real JPEG whose frame header now declares width x height.
std::string jpegDeclaring(std::vector<uint8_t> jpeg, uint32_t width, uint32_t height) {
    for (size_t i = 2; i + 9 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
            putBe(&jpeg, i + 5, height, 2);
            putBe(&jpeg, i + 7, width, 2);
            return std::string(jpeg.begin(), jpeg.end());
        }
    }
    ADD_FAILURE() << "no frame header in the JPEG";
    return "";
}

TEST_F(TextureCacheTest, ImagesDeclaringTooManyPixelsAreRefusedBeforeDecoding) {
    ASSERT_TRUE(writePng(scratchDir() + "wide.png", Texture2D::kMaxSide, 1,
                         [](int x, int) { return Color4B(x & 255, 0, 0, 255); }));
    Texture2D* small = new Texture2D();
    std::vector<uint8_t> grey(8 * 8 * 4, 128);
    ASSERT_TRUE(small->initWithPixels(grey.data(), 8, 8));
    ASSERT_EQ(IMG_SaveJPG(small->surface(), (scratchDir() + "grey.jpg").c_str(), 90), 0);
    small->release();
    const std::vector<uint8_t> png = fileBytes(scratchDir() + "green.png");
    const std::vector<uint8_t> jpeg = fileBytes(scratchDir() + "grey.jpg");
    ASSERT_LT(png.size(), 100u);

    // The widest image accepted loads whole.
    Texture2D* wide = TextureCache::instance().addImage("wide.png");
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->getPixelsWide(), Texture2D::kMaxSide);
    EXPECT_TRUE(colourNear(wide->pixelAt(16383, 0), Color4B(255, 0, 0, 255), 0));

    const struct {
        const char* name;
        std::string bytes;
        const char* says;
    } cases[] = {
        // A few dozen bytes asking for 3.6 GB, and for all a 32-bit size can name.
        {"bomb.png", pngDeclaring(png, 30000, 30000),
         "declares 30000x30000 pixels, outside 1..16384: not decoded"},
        {"tall.png", pngDeclaring(png, 1, 0x7FFFFFFF), "declares 1x2147483647 pixels"},
        {"past.png", pngDeclaring(fileBytes(scratchDir() + "wide.png"), Texture2D::kMaxSide + 1, 1),
         "declares 16385x1 pixels"},
        {"zero.png", pngDeclaring(png, 0, 4), "declares 0x4 pixels"},
        {"bomb.jpg", jpegDeclaring(jpeg, 30000, 30000), "declares 30000x30000 pixels"},
        {"wide.jpg", jpegDeclaring(jpeg, 65535, 8), "declares 65535x8 pixels"},
        // Formats SDL_image would decode just as readily, named .jpg in an update.
        {"login.jpg", "P6\n30000 30000\n255\n", "not a PNG or JPEG image"},
        {"cut.png", std::string(png.begin(), png.begin() + 20), "its header is cut short or broken"},
        {"noframe.jpg", std::string("\xFF\xD8\xFF\xD9", 4), "its header is cut short or broken"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeFile(scratchDir() + c.name, c.bytes));
        LogCapture log;
        EXPECT_EQ(TextureCache::instance().addImage(c.name), nullptr);
        EXPECT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.count(c.name), 1);
        EXPECT_TRUE(log.contains(c.says));
    }
}

}  // namespace
