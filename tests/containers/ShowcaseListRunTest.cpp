// The showcase's scrolling containers end to end: the built gameclient runs the showcase script
// headless; scripted touches tap a button of the list, fling the list to its end, swipe the page
// view to its second page and tap a box of the grid at the end of the scrolled list.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/HostRun.h"
#include "support/TestPaths.h"

namespace {

TEST(ShowcaseListRun, FlingSwipeAndTapThroughTheScrolledList) {
    char pattern[] = "/tmp/showcase-list-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    // 1280 x 720 frame: view pixels are design points with y down. The list shows design
    // (10..230, 130..590), its first button at the top; the page view is at (1050..1270, 300..500).
    std::ofstream(dir + "/input.txt") << "4 tap 100 150\n"
                                      << "10 touch-begin 1 120 500\n"
                                      << "11 touch-move 1 120 470\n12 touch-move 1 120 440\n"
                                      << "13 touch-move 1 120 410\n14 touch-move 1 120 380\n"
                                      << "15 touch-move 1 120 350\n16 touch-end 1 120 350\n"
                                      << "80 touch-begin 2 1200 320\n"
                                      << "81 touch-move 2 1180 320\n82 touch-move 2 1160 320\n"
                                      << "83 touch-move 2 1140 320\n84 touch-move 2 1120 320\n"
                                      << "85 touch-end 2 1120 320\n"
                                      << "100 tap 35 518\n";
    std::vector<std::string> all = {
        GAME_HOST_BINARY,
        "--headless",
        "--fast",
        "--writable",
        dir + "/writable",
        "--frames",
        "104",
        "--input",
        dir + "/input.txt",
        "--run-lua",
        std::string(testing_paths::sourceDir()) + "/demo/resources/lua/showcase.lua"};
    const host_run::Result r = host_run::run(all);
    const std::string& out = r.out;
    const std::string& err = r.err;
    EXPECT_EQ(r.status, 0) << err;
    EXPECT_NE(out.find("showcase: list 1108 high, 3 pages\n"
                       "showcase: item 1 tapped\n"
                       "showcase: box 0 tapped, page 2 of 3\n"),
              std::string::npos)
        << out << err;
    EXPECT_EQ(err.find("ERROR: AddressSanitizer"), std::string::npos) << err;
    EXPECT_EQ(err.find("runtime error:"), std::string::npos) << err;
    EXPECT_EQ(std::system(("rm -rf '" + dir + "'").c_str()), 0);
}

}  // namespace
