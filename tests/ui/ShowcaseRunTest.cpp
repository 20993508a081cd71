// The demo's showcase end to end: the built gameclient runs the showcase script headless, scripted
// taps press its buttons through the desktop, and the bar, the count and the radios visibly change.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/resources/Texture2D.h"
#include "support/HostRun.h"
#include "support/TestPaths.h"

namespace {

class ShowcaseRun : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/showcase-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { EXPECT_EQ(std::system(("rm -rf '" + dir + "'").c_str()), 0); }

    // Runs gameclient with `args`; its exit status (-1 when it did not exit), stdout and stderr.
    int run(const std::vector<std::string>& args, std::string* out, std::string* err) {
        std::vector<std::string> all = {GAME_HOST_BINARY, "--headless", "--fast", "--writable",
                                        dir + "/writable"};
        all.insert(all.end(), args.begin(), args.end());
        host_run::Result r = host_run::run(all);
        *out = std::move(r.out);
        *err = std::move(r.err);
        return r.status;
    }

    std::string dir;
};

engine::Color4B pixelOf(const std::string& png, int x, int y) {
    auto* texture = new engine::Texture2D();
    engine::Color4B c(0, 0, 0, 0);
    if (texture->initWithImageFile(png)) c = texture->pixelAt(x, y);
    texture->release();
    return c;
}

TEST_F(ShowcaseRun, TapsOnTheButtonsVisiblyChangeTheScreen) {
    // 1280 x 720 frame: view pixels are design points with y down. "Play" is at design
    // (280..440, 160..208), "Hard" at (840..1000, 160..208); the bar (200 wide) spans x 280..480 at y
    // 300..320.
    std::ofstream(dir + "/input.txt") << "5 screenshot " << dir << "/before.png\n"
                                      << "6 tap 360 536\n"
                                      << "8 tap 360 536\n"
                                      << "9 tap 920 536\n"
                                      << "12 screenshot " << dir << "/after.png\n";
    std::string out, err;
    const int status = run({"--frames", "14", "--input", dir + "/input.txt", "--run-lua",
                            std::string(testing_paths::sourceDir()) + "/demo/resources/lua/showcase.lua"},
                           &out, &err);
    EXPECT_EQ(status, 0) << err;
    EXPECT_NE(out.find("showcase: screen 900"), std::string::npos) << out << err;
    EXPECT_NE(out.find("showcase: play tapped 1, bar 25/100\n"
                       "showcase: play tapped 2, bar 50/100\n"
                       "showcase: radio 2 selected\n"),
              std::string::npos)
        << out << err;
    EXPECT_EQ(err.find("ERROR: AddressSanitizer"), std::string::npos) << err;
    EXPECT_EQ(err.find("runtime error:"), std::string::npos) << err;
    // Half of the bar is filled after two taps; it was empty before.
    const engine::Color4B before = pixelOf(dir + "/before.png", 330, 410);
    const engine::Color4B after = pixelOf(dir + "/after.png", 330, 410);
    EXPECT_LT(before.g, 100);
    EXPECT_GT(after.g, 150);
}

}  // namespace
