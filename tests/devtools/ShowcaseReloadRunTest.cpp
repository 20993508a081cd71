// The demo's showcase across a layout reload, run by the built gameclient headless: a tap, F5 (the
// layout file rebuilt in place), and taps again. The showcase's "layout_reloaded" observer fetches
// the new widgets, so the taps go on counting from where they were and no call hits a dead widget.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/TestPaths.h"

extern char** environ;

namespace {

std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream buffer;
    buffer << file.rdbuf();
    return buffer.str();
}

// Runs gameclient headless with `args` in `dir`; its exit status (-1 when it did not exit).
int runHost(const std::string& dir, const std::vector<std::string>& args, std::string* out,
            std::string* err) {
    std::vector<std::string> all = {GAME_HOST_BINARY, "--headless", "--fast", "--writable",
                                    dir + "/writable"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (const auto& a : all) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const std::string outPath = dir + "/stdout.txt", errPath = dir + "/stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    *out = readFile(outPath);
    *err = readFile(errPath);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
