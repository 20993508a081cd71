// The demo's showcase across a layout reload, run by the built gameclient headless: a tap, F5 (the
// layout file rebuilt in place), and taps again. The showcase's "layout_reloaded" observer fetches
// the new widgets, so the taps go on counting from where they were and no call hits a dead widget.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/HostRun.h"
#include "support/TestPaths.h"

namespace {

// Runs gameclient headless with `args` in `dir`; its exit status (-1 when it did not exit).
int runHost(const std::string& dir, const std::vector<std::string>& args, std::string* out,
            std::string* err) {
    std::vector<std::string> all = {GAME_HOST_BINARY, "--headless", "--fast", "--writable",
                                    dir + "/writable"};
    all.insert(all.end(), args.begin(), args.end());
    host_run::Result r = host_run::run(all);
    *out = std::move(r.out);
    *err = std::move(r.err);
    return r.status;
}

TEST(ShowcaseReloadRun, TapsKeepWorkingAcrossALayoutReload) {
    char pattern[] = "/tmp/showcase-reload-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    // "Play" is at view (360, 536) in a 1280 x 720 frame, "Hard" at (920, 536).
    std::ofstream(dir + "/input.txt") << "5 tap 360 536\n7 key f5\n9 tap 360 536\n11 tap 920 536\n";
    std::string out, err;
    const int status = runHost(dir,
                               {"--frames", "14", "--input", dir + "/input.txt", "--run-lua",
                                std::string(testing_paths::sourceDir()) + "/demo/resources/lua/showcase.lua"},
                               &out, &err);
    EXPECT_EQ(status, 0) << err;
    EXPECT_NE(out.find("showcase: play tapped 1, bar 25/100\n"
                       "showcase: layout reloaded, 1 taps kept\n"
                       "showcase: play tapped 2, bar 50/100\n"
                       "showcase: radio 2 selected\n"),
              std::string::npos)
        << out << err;
    EXPECT_NE(err.find("layout reloaded: 2 open screen(s) rebuilt"), std::string::npos) << err;
    EXPECT_EQ(err.find("invalid 'self'"), std::string::npos) << err;
    EXPECT_EQ(err.find("ERROR: AddressSanitizer"), std::string::npos) << err;
    EXPECT_EQ(std::system(("rm -rf '" + dir + "'").c_str()), 0);
}

}  // namespace
