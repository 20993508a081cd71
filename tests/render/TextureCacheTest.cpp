// Textures from real image files: one texture per file through the cache, release of unused ones,
// reload from disk, and clean refusals (null + one log line naming the file) for bad files.
#include <SDL_image.h>
#include <gtest/gtest.h>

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

// Checks the shared TextureCache with small image files written to a scratch folder, comparing the
// pointers, counts, pixels and log lines that come back. SetUp writes a 6 x 4 opaque green PNG and
// makes the scratch folder the sole search path, so the tests can ask for images by bare name. The
// cache is a singleton, and the exact counts asserted hold only if a test starts with it empty.
class TextureCacheTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can take green.png
        // as given.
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
    // Pointer equality is the point here: the bare name and the full path must lead to the same
    // object, not to two equal textures.
    EXPECT_EQ(cache.addImage(scratchDir() + "green.png"), a);
    EXPECT_EQ(cache.textureForKey("green.png"), a);
    EXPECT_EQ(cache.count(), 1u);
    // (5, 3) is the last pixel of a 6 x 4 image, and PNG is lossless, so no tolerance is given.
    EXPECT_TRUE(colourNear(a->pixelAt(5, 3), Color4B(0, 255, 0, 255), 0));
}

TEST_F(TextureCacheTest, UnusedTexturesAreDroppedAndUsedOnesKept) {
    TextureCache& cache = TextureCache::instance();
    ASSERT_TRUE(writePng(scratchDir() + "kept.png", 2, 2, [](int, int) { return Color4B(1, 2, 3, 255); }));
    engine::Sprite* holder = engine::Sprite::create("kept.png");
    ASSERT_NE(holder, nullptr);
    scene()->addChild(holder);
    // Nothing but the cache keeps green.png, while the sprite in the scene also uses kept.png, so
    // the sweep below must take the count from 2 to 1.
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
    // Taken before the reload, because the same texture object is refilled in place and t is read
    // again afterwards.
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
    // The PNG signature and the IHDR chunk take 8 + 25 = 33 bytes, so 40 bytes keep a whole header
    // and stop inside the next chunk.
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
        // A new capture for each case, so the counts below cover just the three attempts on this
        // one file.
        LogCapture log;
        EXPECT_EQ(TextureCache::instance().addImage(c.name), nullptr);
        EXPECT_EQ(engine::Sprite::create(c.name), nullptr);
        engine::LoadResult result;
        EXPECT_EQ(TextureCache::instance().addImage(c.name, &result), nullptr);  // quiet
        EXPECT_EQ(result, c.missing ? engine::LoadResult::Missing : engine::LoadResult::Broken);
        EXPECT_EQ(log.count(c.name), c.lines);
        // Together with the count by name, this shows that no further line was logged that fails
        // to name the file.
        EXPECT_EQ(log.lines().size(), static_cast<size_t>(c.lines));
    }
    EXPECT_EQ(TextureCache::instance().count(), 0u);

    // Quiet from the first attempt, and a broken file that is replaced loads.
    LogCapture log;
    ASSERT_TRUE(writeFile(scratchDir() + "later.png", "not yet"));
    engine::LoadResult result;
    // Passing a result pointer hands the reason to the caller and keeps the log empty.
    EXPECT_EQ(TextureCache::instance().addImage("later.png", &result), nullptr);
    EXPECT_EQ(result, engine::LoadResult::Broken);
    EXPECT_TRUE(log.lines().empty());
    ASSERT_TRUE(writeFile(scratchDir() + "later.png", std::string(whole.begin(), whole.end())));
    // The same name must be read from disk again, so the earlier refusal may not stick to it.
    EXPECT_NE(TextureCache::instance().addImage("later.png", &result), nullptr);
    EXPECT_EQ(result, engine::LoadResult::Loaded);
}

TEST_F(TextureCacheTest, JpegFilesLoad) {
    Texture2D* png = new Texture2D();
    std::vector<uint8_t> blue(32 * 32 * 4);
    // Pixels are four bytes, RGBA. Bytes 2 and 3 become blue and alpha, and the vector has already
    // zeroed red and green.
    for (size_t i = 0; i < blue.size(); i += 4) blue[i + 2] = blue[i + 3] = 255;
    ASSERT_TRUE(png->initWithPixels(blue.data(), 32, 32));
    std::string jpgPath = scratchDir() + "blue.jpg";
    ASSERT_EQ(IMG_SaveJPG(png->surface(), jpgPath.c_str(), 95), 0);
    // Gives up the reference that new created; the surface is needed until the JPEG is saved.
    png->release();
    Texture2D* jpg = TextureCache::instance().addImage("blue.jpg");
    ASSERT_NE(jpg, nullptr);
    EXPECT_EQ(jpg->getPixelsWide(), 32);
    // JPEG is lossy, so the colour may differ a little from pure blue.
    EXPECT_TRUE(colourNear(jpg->pixelAt(16, 16), Color4B(0, 0, 255, 255), 12));
}

}  // namespace
