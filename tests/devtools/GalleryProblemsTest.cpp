// The gallery with a layout that has mistakes: a widget whose image is missing is drawn with a
// visible placeholder, index.html lists each screen's problems under it, and the summary line
// counts screens in the singular and plural.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "GameClient/devtools/ScreenGallery.h"
#include "engine/resources/Texture2D.h"
#include "support/DirectorFixture.h"
#include "support/ReadFile.h"

namespace {

using testing_files::readFile;

class GalleryProblemsTest : public DirectorFixture {
protected:
    void SetUp() override {
        DirectorFixture::SetUp();
        dir = std::filesystem::temp_directory_path() / ("gallery-problems-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "res");
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        DirectorFixture::TearDown();
    }
    std::filesystem::path dir;
};

TEST_F(GalleryProblemsTest, MissingImagesArePlaceholdersAndProblemsAreListedByScreen) {
    // Screen 1 line 2, its picture (line 3) names an image that is not there; screen 2 is clean.
    std::ofstream(dir / "res" / "layout.xml") << "<windows>\n"
                                                 "<screen id=\"1\" rect=\"0,0,1280,720\">\n"
                                                 "  <staticbitmap id=\"3\" rect=\"100,100,200,100\" "
                                                 "src=\"img/nowhere.png\"/>\n"
                                                 "</screen>\n"
                                                 "<screen id=\"2\" rect=\"0,0,1280,720\">\n"
                                                 "  <label id=\"4\" rect=\"10,10,100,40\" caption=\"ok\"/>\n"
                                                 "</screen>\n"
                                                 "</windows>\n";
    ScreenGallery::Options options;
    options.layout = (dir / "res" / "layout.xml").string();
    options.resources = (dir / "res").string() + "/";
    options.outDir = (dir / "out").string();
    ScreenGallery::Result result;
    ASSERT_TRUE(ScreenGallery::run(options, &result));
    ASSERT_EQ(result.written, (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(result.placeholders, 1);
    ASSERT_EQ(result.problems["1"].size(), 1u);
    EXPECT_NE(result.problems["1"][0].find("3:"), std::string::npos) << result.problems["1"][0];
    EXPECT_NE(result.problems["1"][0].find("img/nowhere.png"), std::string::npos) << result.problems["1"][0];
    EXPECT_TRUE(result.problems["2"].empty());

    const std::string html = readFile(dir / "out" / "index.html");
    EXPECT_NE(html.find("<ul class=\"problems\"><li>line 3:"), std::string::npos) << html;

    // The placeholder covers the picture's rectangle (design 100..300 x 100..200, y up) in magenta.
    auto* picture = new engine::Texture2D();
    ASSERT_TRUE(picture->initWithImageFile((dir / "out" / "1.png").string()));
    const engine::Color4B inside = picture->pixelAt(150, 720 - 120);
    const engine::Color4B outside = picture->pixelAt(600, 720 - 400);
    picture->release();
    EXPECT_GT(inside.r, 100);
    EXPECT_GT(inside.b, 100);
    EXPECT_LT(inside.g, 60);
    EXPECT_LT(outside.r, 60);

    EXPECT_EQ(ScreenGallery::summary(result, "out"), "2 screens written to out/index.html, 0 failed");
    result.written.pop_back();
    EXPECT_EQ(ScreenGallery::summary(result, "out"), "1 screen written to out/index.html, 0 failed");
}

}  // namespace
