// The screen gallery: the gallery layout's pictures against checked-in references (with a
// tolerance for font rasterisation), the index page, phone frame sizes, and the clip box of an
// XScissorArea as drawn.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "GameClient/devtools/ScreenGallery.h"
#include "GameClient/ui/XScissorArea.h"
#include "GameClient/ui/XStaticBitmap.h"
#include "engine/resources/Texture2D.h"
#include "engine/scene/Scene.h"
#include "support/ReadFile.h"
#include "support/RenderFixture.h"
#include "ui/WidgetTestSupport.h"

namespace {

using engine::Color4B;

// A loaded PNG (null texture when it does not load).
struct Picture {
    // The object from `new` carries one reference, which the destructor gives back. A file that
    // does not load leaves a 0 x 0 texture rather than a null pointer, so width() and height()
    // stay callable and the size checks in the tests report the missing picture.
    explicit Picture(const std::string& path) : texture(new engine::Texture2D()) {
        if (!texture->initWithImageFile(path)) texture->initEmpty(0, 0);
    }
    ~Picture() { texture->release(); }
    int width() const { return texture->getPixelsWide(); }
    int height() const { return texture->getPixelsHigh(); }
    Color4B at(int x, int y) const { return texture->pixelAt(x, y); }
    engine::Texture2D* texture;
};

// Pixels whose channels differ by more than `tolerance`.
int differingPixels(const Picture& a, const Picture& b, int tolerance) {
    int count = 0;
    // The loop runs over the size of `a` and reads `b` at the same coordinates, so callers first
    // check that both pictures have the same dimensions.
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const Color4B p = a.at(x, y), q = b.at(x, y);
            // Alpha is not compared. A pixel counts once however many channels are off, and a
            // difference of exactly `tolerance` still passes.
            if (std::abs(p.r - q.r) > tolerance || std::abs(p.g - q.g) > tolerance ||
                std::abs(p.b - q.b) > tolerance)
                ++count;
        }
    }
    return count;
}

class GalleryTest : public DirectorFixture {
protected:
    void SetUp() override {
        DirectorFixture::SetUp();
        // The process id and the test name keep parallel runs and neighbouring tests out of each
        // other's pictures.
        out = std::filesystem::temp_directory_path() /
              ("widgets-gallery-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    void TearDown() override {
        // The error_code overload keeps a failed removal from throwing out of TearDown.
        std::error_code ec;
        std::filesystem::remove_all(out, ec);
        DirectorFixture::TearDown();
    }
    // Renders the gallery layout at one frame size into `out`. A failed run is recorded as a test
    // failure but the result still comes back, so callers check ok() before they read any picture.
    ScreenGallery::Result run(int width, int height) {
        ScreenGallery::Options options;
        options.layout = widgetDataPath("gallery.xml");
        options.resources = widgetDataPath("");
        options.width = width;
        options.height = height;
        options.outDir = out.string();
        ScreenGallery::Result result;
        EXPECT_TRUE(ScreenGallery::run(options, &result));
        return result;
    }
    std::filesystem::path out;
};

TEST_F(GalleryTest, ScreensMatchTheirReferences) {
    const ScreenGallery::Result result = run(1280, 720);
    ASSERT_TRUE(result.ok());
    // Both the ids and their order are pinned, so a screen missing from the output cannot slip
    // past the loop below.
    ASSERT_EQ(result.written, (std::vector<std::string>{"1", "2", "3", "4", "5"}));
    for (const std::string& id : result.written) {
        Picture actual((out / (id + ".png")).string());
        Picture reference(widgetDataPath("gallery/" + id + ".png"));
        // An unloadable picture has width 0 and stops here, before any pixel is read. The limit
        // further down is 1280 * 720 / 500 = 1843 pixels, about 0.2 % of the frame.
        ASSERT_EQ(actual.width(), 1280) << id;
        ASSERT_EQ(reference.width(), 1280) << id;
        ASSERT_EQ(actual.height(), reference.height()) << id;
        // Glyph edges may shift with the font rasteriser; layout mistakes move whole widgets.
        EXPECT_LE(differingPixels(actual, reference, 48), 1280 * 720 / 500)
            << "screen " << id << " differs from its reference; see " << (out / (id + ".png"));
    }
    const std::string html = testing_files::readFile(out / "index.html");
    for (const char* id : {"1", "2", "3", "4", "5"})
        EXPECT_NE(html.find(std::string("<img src=\"") + id + ".png\""), std::string::npos) << id;
}

TEST_F(GalleryTest, PhoneFrameSizes) {
    // The first size keeps the 16:9 shape of 1280 x 720, the second is wider, and the third scales
    // by a fraction. Each run writes to the same folder, so the picture is loaded again after
    // every run.
    for (auto size : {std::pair<int, int>{1920, 1080}, {2400, 1080}, {854, 480}}) {
        const ScreenGallery::Result result = run(size.first, size.second);
        ASSERT_TRUE(result.ok()) << size.first;
        Picture controls((out / "3.png").string());
        ASSERT_EQ(controls.width(), size.first);
        ASSERT_EQ(controls.height(), size.second);
        // Bar 8 (40, 300, 200 x 20 design points) is filled to 25 %: green at x 60, dark at x 200.
        const auto pixel = [&](float x, float y) {
            // Design points count y upwards and picture rows count downwards, hence the
            // subtraction. At 1920 x 1080 the point (60, 306) lands on column 90, row 1080 - 459 =
            // 621; at 854 x 480 it lands on column 40, row 276.
            return controls.at(static_cast<int>(x * size.first / 1280),
                               static_cast<int>(size.second - y * size.second / 720));
        };
        // A quarter of 200 is 50, so the fill ends at x 90: 60 lies inside it and 200 well past
        // it. Height 306 is within the bar's 300 to 320.
        const Color4B fill = pixel(60, 306), empty = pixel(200, 306);
        EXPECT_GT(fill.g, 150) << size.first;
        EXPECT_LT(fill.r, 120) << size.first;
        EXPECT_LT(empty.g, 100) << size.first;
    }
}

TEST_F(GalleryTest, UnreadableLayoutsAndFoldersAreRefused) {
    ScreenGallery::Options options;
    options.layout = widgetDataPath("missing.xml");
    options.outDir = out.string();
    ScreenGallery::Result result;
    EXPECT_FALSE(ScreenGallery::run(options, &result));
    // The layout is now the one the other tests render, and the zero width takes its turn as the
    // bad option.
    options.layout = widgetDataPath("gallery.xml");
    options.width = 0;
    EXPECT_FALSE(ScreenGallery::run(options, &result));
}

class ScissorDrawTest : public RenderFixture {
protected:
    ScissorDrawTest() : RenderFixture(1920, 1080) {}
};

TEST_F(ScissorDrawTest, ChildrenDrawOnlyInsideTheClipBox) {
    useWidgetResources();
    XScissorArea* area = XScissorArea::create();
    area->SetWindowPos(engine::Rect(100, 50, 200, 100));
    scene()->addChild(area);
    XStaticBitmap* picture = XStaticBitmap::create();
    // At scale 60 the picture measures 1980 x 660, far more than the 200 x 100 area, so the edges
    // measured below come from the clipping and not from the picture.
    picture->setImage("img/panel.png");  // 33 x 11, scaled over the whole frame
    picture->setScale(60);
    area->addChild(picture);
    step();
    int x0, y0, x1, y1;
    ASSERT_TRUE(pixelBounds([](const Color4B& c) { return c.r > 150; }, &x0, &y0, &x1, &y1));
    // The box (150, 75, 300, 150) in frame pixels with the origin at the lower left.
    EXPECT_EQ(x0, 150);
    // The bounds are inclusive: design points grow by 1.5 in this frame, so the box starts at 150,
    // is 300 wide, and its last column is 150 + 300 - 1 = 449.
    EXPECT_EQ(x1, 449);
    // Rows count from the top, so the box's lower edge, 75 above the bottom, gives the largest
    // row, 1004, and its upper edge gives the smallest, 855.
    EXPECT_EQ(y1, 1080 - 75 - 1);
    EXPECT_EQ(y0, 1080 - 75 - 150);
    EXPECT_EQ(renderer()->clipDepth(), 0u);  // popped again
}

}  // namespace
