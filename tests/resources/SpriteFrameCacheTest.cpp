// Sprite sheets in the property-list formats 0 to 3: frames are found by name with their rectangle,
// rotation, trim offset and original size; rotated frames are drawn upright; the frames of one file
// go away together; bad sheets are refused with a log line.
#include <gtest/gtest.h>

#include <string>

#include "engine/resources/FileUtils.h"
#include "engine/resources/SpriteFrame.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/Texture2D.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "support/LogCapture.h"
#include "support/RenderFixture.h"
#include "support/TestPaths.h"

using engine::Color4B;
using engine::Point;
using engine::Rect;
using engine::Size;
using engine::SpriteFrame;
using engine::SpriteFrameCache;

namespace {

// Builds a small atlas and its sheets in code, loads them through SpriteFrameCache, and compares
// the frames' data and drawn pixels with the picture they were made from. picture() is the
// reference, atlas() places it upright and turned, and framesFor() with plistDocument() describes
// those places in the chosen format. drawFrame() then renders a frame and drawn() samples the
// result. The sizes 16 x 8, 32 x 16 and the scale of 10 recur in all these steps, so they have to
// change together. The cache is a singleton, and the exact counts need it empty when a test
// starts.
const Color4B kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255), kNone(0, 0, 0, 0);

// The 16 x 8 picture P: left half red above green, right half blue.
Color4B picture(int x, int y) {
    // No turn or mirroring maps this picture onto itself, so a wrongly oriented frame shows up as
    // wrong colours.
    return x < 8 ? (y < 4 ? kRed : kGreen) : kBlue;
}

// The atlas: P upright at (0, 0); P turned clockwise (8 x 16) at (20, 0).
Color4B atlas(int x, int y) {
    if (x < 16 && y < 8) return picture(x, y);
    if (x >= 20 && x < 28 && y < 16) {
        int qx = x - 20, qy = y;
        // Undoes the clockwise turn. Atlas pixel (27, 0) gives qx = 7, qy = 0 and so picture(0,
        // 0), red: the picture's top-left corner lies at the top right. Pixel (20, 0) gives
        // picture(0, 7), green, the bottom-left corner.
        return picture(qy, 7 - qx);
    }
    // Everything outside the two copies is transparent, so a rectangle that is off by some pixels
    // draws visible gaps.
    return kNone;
}

// frames is pasted in as ready-made XML and must be well formed unless a broken sheet is wanted.
// The format number and the texture name go into the metadata dictionary.
std::string plistDocument(const std::string& frames, int format, const std::string& texture) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist "
           "version=\"1.0\"><dict><key>frames</key><dict>" +
           frames + "</dict><key>metadata</key><dict><key>format</key><integer>" + std::to_string(format) +
           "</integer><key>textureFileName</key><string>" + texture + "</string></dict></dict></plist>\n";
}

// Frames "a" (upright) and, for formats 2 and 3, "b" (rotated) and "t" (trimmed) in each format.
std::string framesFor(int format) {
    switch (format) {
        // Format 0 has one number per key. originalHeight is written as -8 while the test expects
        // a size of 16 x 8, so the loader has to drop the sign.
        case 0:
            return "<key>a</key><dict><key>x</key><real>0</real><key>y</key><real>0</real><key>width</key>"
                   "<real>16</real><key>height</key><real>8</real><key>offsetX</key><real>0</real>"
                   "<key>offsetY</key><real>0</real><key>originalWidth</key><real>16</real>"
                   "<key>originalHeight</key><real>-8</real></dict>";
        // Format 1 packs rectangles as "{{x,y},{w,h}}" and points or sizes as "{a,b}". It has no
        // rotation key, so there is only the upright frame.
        case 1:
            return "<key>a</key><dict><key>frame</key><string>{{0,0},{16,8}}</string><key>offset</key>"
                   "<string>{0,0}</string><key>sourceSize</key><string>{16,8}</string></dict>";
        // Frame "b" states its upright size, 16 x 8, although its pixels cover 8 x 16 in the
        // atlas. Frame "t" uses the same pixels as "a", but claims to be cut from a 24 x 12
        // original.
        case 2:
            return "<key>a</key><dict><key>frame</key><string>{{0,0},{16,8}}</string><key>offset</key>"
                   "<string>{0,0}</string><key>rotated</key><false/><key>sourceSize</key><string>{16,8}</"
                   "string>"
                   "</dict><key>b</key><dict><key>frame</key><string>{{20,0},{16,8}}</string><key>offset</"
                   "key>"
                   "<string>{0,0}</string><key>rotated</key><true/><key>sourceSize</key><string>{16,8}</"
                   "string>"
                   "</dict><key>t</key><dict><key>frame</key><string>{{0,0},{16,8}}</string><key>offset</key>"
                   "<string>{2,-1}</string><key>rotated</key><false/><key>sourceSize</key>"
                   "<string>{24,12}</string></dict>";
        // Format 3 renames the keys and adds aliases, further names for the same frame. The frames
        // themselves match those of format 2.
        default:
            return "<key>a</key><dict><key>aliases</key><array><string>alias-of-a</string></array>"
                   "<key>spriteOffset</key><string>{0,0}</string><key>spriteSize</key><string>{16,8}</string>"
                   "<key>spriteSourceSize</key><string>{16,8}</string><key>textureRect</key>"
                   "<string>{{0,0},{16,8}}</string><key>textureRotated</key><false/></dict>"
                   "<key>b</key><dict><key>spriteOffset</key><string>{0,0}</string><key>spriteSize</key>"
                   "<string>{16,8}</string><key>spriteSourceSize</key><string>{16,8}</string>"
                   "<key>textureRect</key><string>{{20,0},{16,8}}</string><key>textureRotated</key><true/></"
                   "dict>"
                   "<key>t</key><dict><key>spriteOffset</key><string>{2,-1}</string><key>spriteSize</key>"
                   "<string>{16,8}</string><key>spriteSourceSize</key><string>{24,12}</string>"
                   "<key>textureRect</key><string>{{0,0},{16,8}}</string><key>textureRotated</key><false/></"
                   "dict>";
    }
}

class SpriteFrameCacheTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        // 32 x 16 just holds both copies: the turned one ends at x = 28 and y = 16. The frame
        // bounds tests depend on this size as well.
        ASSERT_TRUE(writePng(scratchDir() + "atlas.png", 32, 16, atlas));
        engine::FileUtils::instance().setSearchPaths({scratchDir()});
    }
    void writeSheet(const std::string& name, int format, const std::string& texture = "atlas.png") {
        // A failed ASSERT leaves only this helper, not the test that called it, so the tests go on
        // to assert that the sheet loads.
        ASSERT_TRUE(writeFile(scratchDir() + name, plistDocument(framesFor(format), format, texture)));
    }
    // Draws frame `name` 10 times enlarged with its lower-left corner at (100, 100).
    void drawFrame(const std::string& name) {
        engine::Sprite* s = engine::Sprite::createWithSpriteFrameName(name);
        ASSERT_NE(s, nullptr);
        // With the anchor in the corner, the position is the lower-left corner that drawn() counts
        // from.
        s->setAnchorPoint(Point(0, 0));
        s->setScale(10);
        s->setPosition(100, 100);
        scene()->addChild(s);
        step();
        // Taken out after the frame is rendered, so that the next drawing does not overlap it. The
        // rendered pixels can still be read.
        s->removeFromParent();
    }
    // The colour of picture pixel (px, py) (top-left origin) as drawn by drawFrame.
    Color4B drawn(int px, int py) { return pixelAtDesign(100 + px * 10 + 5, 100 + (8 - py) * 10 - 5); }
};

TEST_F(SpriteFrameCacheTest, EveryFormatGivesTheFramesGeometry) {
    // Each pass ends by removing its sheet, because all formats use the same frame names and a
    // leftover "a" could hide a failed load.
    for (int format = 0; format <= 3; ++format) {
        SCOPED_TRACE(format);
        std::string name = "sheet" + std::to_string(format) + ".plist";
        writeSheet(name, format);
        SpriteFrameCache& cache = SpriteFrameCache::instance();
        ASSERT_TRUE(cache.addSpriteFramesWithFile(name));
        SpriteFrame* a = cache.spriteFrameByName("a");
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->getRect(), Rect(0, 0, 16, 8));
        EXPECT_FALSE(a->isRotated());
        EXPECT_EQ(a->getOriginalSize(), Size(16, 8));
        // The frame must share the cached texture and not carry a copy of its own.
        EXPECT_EQ(a->getTexture(), engine::TextureCache::instance().addImage("atlas.png"));
        drawFrame("a");
        // drawn(1, 1) reads design point (115, 165): x = 100 + 10 + 5 and y = 100 + 7 * 10 - 5, as
        // y grows upwards. That is the middle of the enlarged pixel, and the three samples lie
        // well inside the three coloured areas, away from blended edges.
        EXPECT_TRUE(colourNear(drawn(1, 1), kRed));
        EXPECT_TRUE(colourNear(drawn(1, 6), kGreen));
        EXPECT_TRUE(colourNear(drawn(12, 4), kBlue));
        if (format >= 2) {
            SpriteFrame* b = cache.spriteFrameByName("b");
            ASSERT_NE(b, nullptr);
            EXPECT_TRUE(b->isRotated());
            SpriteFrame* t = cache.spriteFrameByName("t");
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(t->getOffset(), Point(2, -1));
            EXPECT_EQ(t->getOriginalSize(), Size(24, 12));
        }
        if (format == 3) {
            // Same pointer: an alias is a second name, not a second frame.
            EXPECT_EQ(cache.spriteFrameByName("alias-of-a"), a);
        }
        // The cache gives up its frames here, so a must not be used after this line.
        cache.removeSpriteFramesFromFile(name);
        EXPECT_EQ(cache.findSpriteFrame("a"), nullptr);
        EXPECT_FALSE(cache.isFileLoaded(name));
    }
}

TEST_F(SpriteFrameCacheTest, RotatedFramesAreDrawnUpright) {
    writeSheet("sheet.plist", 2);
    ASSERT_TRUE(SpriteFrameCache::instance().addSpriteFramesWithFile("sheet.plist"));
    // Nearest sampling: every enlarged pixel must show exactly its source pixel.
    SpriteFrameCache::instance().findSpriteFrame("b")->getTexture()->setAliasTexParameters();
    drawFrame("b");
    // Covers all 16 x 8 = 128 pixels, so a shift by a single pixel, or a swapped axis, is caught
    // as well as a wrong turn.
    for (int py = 0; py < 8; ++py) {
        for (int px = 0; px < 16; ++px) {
            SCOPED_TRACE(testing::Message() << px << "," << py);
            Color4B d = drawn(px, py);
            EXPECT_TRUE(colourNear(d, picture(px, py), 2)) << int(d.r) << " " << int(d.g) << " " << int(d.b);
        }
    }
    // Flipping a rotated frame mirrors the upright picture.
    engine::Sprite* s = engine::Sprite::createWithSpriteFrameName("b");
    s->setFlipX(true);
    s->setAnchorPoint(Point(0, 0));
    s->setScale(10);
    s->setPosition(100, 100);
    scene()->addChild(s);
    step();
    // Mirroring reads column 15 - px: (1, 4) shows picture(14, 4), blue, (14, 1) shows picture(1,
    // 1), red, and (14, 6) shows picture(1, 6), green.
    EXPECT_TRUE(colourNear(drawn(1, 4), kBlue, 2));
    EXPECT_TRUE(colourNear(drawn(14, 1), kRed, 2));
    EXPECT_TRUE(colourNear(drawn(14, 6), kGreen, 2));
}

TEST_F(SpriteFrameCacheTest, TrimmedFramesKeepTheirOriginalBox) {
    writeSheet("sheet.plist", 2);
    ASSERT_TRUE(SpriteFrameCache::instance().addSpriteFramesWithFile("sheet.plist"));
    engine::Sprite* s = engine::Sprite::createWithSpriteFrameName("t");
    ASSERT_NE(s, nullptr);
    // Layout sees the untrimmed size; the 16 x 8 quad is only the part of the box that has pixels.
    EXPECT_EQ(s->getContentSize(), Size(24, 12));
    // Centred in the 24 x 12 box, then moved by the offset (2, -1).
    EXPECT_EQ(s->getQuadRect(), Rect(6, 1, 16, 8));
    s->setFlipX(true);
    // The free space is 24 - 16 = 8 wide, 4 on each side. Unflipped, x = 4 + 2 = 6; flipping in x
    // negates the offset, so x = 4 - 2 = 2. In y it stays (12 - 8) / 2 - 1 = 1.
    EXPECT_EQ(s->getQuadRect(), Rect(2, 1, 16, 8));
}

TEST_F(SpriteFrameCacheTest, CommittedSheetFixtureLoads) {
    // A sheet as a packer writes it (format 2), beside its texture.
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(engine::FileUtils::instance().getFileData(
        std::string(testing_paths::dataDir()) + "/resources/packed.plist", &bytes));
    // Copied to the scratch folder, so that the sheet and the texture drawn next lie side by side.
    ASSERT_TRUE(writeFile(scratchDir() + "packed.plist", std::string(bytes.begin(), bytes.end())));
    ASSERT_TRUE(writePng(scratchDir() + "packed.png", 32, 16, atlas));
    SpriteFrameCache& cache = SpriteFrameCache::instance();
    ASSERT_TRUE(cache.addSpriteFramesWithFile("packed.plist"));
    ASSERT_NE(cache.findSpriteFrame("hero/idle_0.png"), nullptr);
    EXPECT_TRUE(cache.findSpriteFrame("hero/idle_1.png")->isRotated());
    EXPECT_EQ(cache.count(), 2u);
    // Loading the same file again adds nothing; removing it removes exactly its frames.
    cache.addSpriteFrame(SpriteFrame::createWithTexture(
                             cache.findSpriteFrame("hero/idle_0.png")->getTexture(), Rect(0, 0, 1, 1)),
                         "other");
    // A repeated load still reports success. The count of 3 is the sheet's two frames plus
    // "other".
    EXPECT_TRUE(cache.addSpriteFramesWithFile("packed.plist"));
    EXPECT_EQ(cache.count(), 3u);
    // Loaded by bare name but removed by full path, so both must be recognised as the same file.
    cache.removeSpriteFramesFromFile(scratchDir() + "packed.plist");
    // Only "other" is left. It uses the sheet's texture but did not come from the file, so it
    // stays.
    EXPECT_EQ(cache.count(), 1u);
    EXPECT_NE(cache.findSpriteFrame("other"), nullptr);
}

TEST_F(SpriteFrameCacheTest, BadSheetsAreRefusedWithALogLine) {
    ASSERT_TRUE(writeFile(scratchDir() + "broken.plist", "<plist><dict><key>frames</key><dict>"));
    ASSERT_TRUE(
        writeFile(scratchDir() + "noframes.plist", "<plist><dict><key>images</key><dict/></dict></plist>"));
    // The frames are good here and only the texture is missing, so the line logged has to name the
    // texture.
    ASSERT_TRUE(writeFile(scratchDir() + "notexture.plist", plistDocument(framesFor(2), 2, "nowhere.png")));
    // The content is valid format 2 data, which leaves the number 9 as the sole reason to refuse
    // it.
    ASSERT_TRUE(writeFile(scratchDir() + "format9.plist", plistDocument(framesFor(2), 9, "atlas.png")));
    struct Case {
        const char* file;
        const char* logged;  // a fragment of the one error line
    };
    const Case cases[] = {
        {"absent.plist", "absent.plist"},     {"broken.plist", "broken.plist"},
        {"noframes.plist", "noframes.plist"}, {"notexture.plist", "nowhere.png"},
        {"format9.plist", "format 9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        LogCapture log;
        EXPECT_FALSE(SpriteFrameCache::instance().addSpriteFramesWithFile(c.file));
        EXPECT_GE(log.count(c.logged), 1);
        // A refused sheet must not count as loaded, or a later attempt could be taken for a repeat
        // and skipped.
        EXPECT_FALSE(SpriteFrameCache::instance().isFileLoaded(c.file));
    }
    // Two of the sheets contain usable frames, so this also shows that nothing of a refused sheet
    // is kept.
    EXPECT_EQ(SpriteFrameCache::instance().count(), 0u);
}

TEST_F(SpriteFrameCacheTest, FramesOutsideTheTextureAreSkipped) {
    // Measured against the 32 x 16 atlas, "outside" ends at 30 + 16 = 46. "rotatedOut" covers 40 x
    // 8 once turned, wider than 32. "garbled" lacks a height, and "negative" has a width of -4.
    std::string frames =
        "<key>inside</key><dict><key>frame</key><string>{{0,0},{16,8}}</string></dict>"
        "<key>outside</key><dict><key>frame</key><string>{{30,0},{16,8}}</string></dict>"
        "<key>rotatedOut</key><dict><key>frame</key><string>{{0,0},{8,40}}</string><key>rotated</key><true/"
        "></dict>"
        "<key>garbled</key><dict><key>frame</key><string>{{0,0},{16}}</string></dict>"
        "<key>negative</key><dict><key>frame</key><string>{{0,0},{-4,8}}</string></dict>";
    ASSERT_TRUE(writeFile(scratchDir() + "mixed.plist", plistDocument(frames, 2, "atlas.png")));
    LogCapture log;
    // Bad frames do not sink the sheet: the load succeeds and the good frame is kept.
    ASSERT_TRUE(SpriteFrameCache::instance().addSpriteFramesWithFile("mixed.plist"));
    EXPECT_NE(SpriteFrameCache::instance().findSpriteFrame("inside"), nullptr);
    for (const char* name : {"outside", "rotatedOut", "garbled", "negative"}) {
        EXPECT_EQ(SpriteFrameCache::instance().findSpriteFrame(name), nullptr) << name;
        // One line per skipped frame, with its name in quotes, so that the entry can be found in
        // the sheet.
        EXPECT_EQ(log.count(std::string("\"") + name + "\""), 1) << name;
    }
}

}  // namespace
