// gameclient --preview-anim as an artist runs it: the demo's busy indicator written as frames and a
// contact sheet, problems of a broken file printed as FILE:LINE: message, and bad command lines.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/HostRun.h"
#include "support/TestPaths.h"

namespace {

// gameclient with `arguments` (split at spaces), standard error merged into `out`.
host_run::Result run(const std::string& arguments) {
    std::vector<std::string> argv = {GAME_HOST_BINARY};
    std::istringstream words(arguments);
    for (std::string word; words >> word;) argv.push_back(word);
    host_run::Options options;
    options.mergeOutput = true;
    return host_run::run(argv, options);
}

class AnimHost : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/anim_host_XXXXXX";
        const char* made = mkdtemp(pattern);
        ASSERT_TRUE(made);
        m_dir = std::string(made) + "/";
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    std::string m_dir;
};

TEST_F(AnimHost, HeadlessPreviewWritesEveryFrameAndAContactSheet) {
    const host_run::Result r =
        run("--preview-anim download/jindut.anim --headless --loops 2 --out " + m_dir + "out");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("16 frames of \"jindut\""), std::string::npos) << r.out;
    EXPECT_TRUE(std::filesystem::exists(m_dir + "out/frame-015.png"));
    EXPECT_FALSE(std::filesystem::exists(m_dir + "out/frame-016.png"));
    EXPECT_GT(std::filesystem::file_size(m_dir + "out/contact-sheet.png"), 0u);

    const host_run::Result logo =
        run("--preview-anim download/tqlogo.anim --animation Animation --headless --out " + m_dir + "logo");
    EXPECT_EQ(logo.status, 0) << logo.out;
    EXPECT_NE(logo.out.find("12 frames of \"Animation\""), std::string::npos) << logo.out;
}

TEST_F(AnimHost, ProblemsArePrintedWithTheirLines) {
    std::ofstream(m_dir + "sheet.xml")
        << "<s name=\"none.png\"><d><f><spr name=\"a\" w=\"4\" h=\"4\"/></f></d></s>";
    std::ofstream(m_dir + "bad.anim")
        << "<animations spriteSheet=\"sheet.xml\">\n<anim name=\"x\">\n<cell>\n"
           "<spr name=\"/a\"/>\n<spr name=\"/missing\"/>\n</cell>\n</anim>\n</animations>\n";
    std::ofstream(m_dir + "broken.anim") << "<animations spriteSheet=\"sheet.xml\">\n<anim>\n";
    const host_run::Result bad =
        run("--preview-anim bad.anim --headless --out " + m_dir + "o --resources " + m_dir);
    EXPECT_NE(bad.out.find("sheet.xml:1: sheet image \"none.png\" does not load"), std::string::npos)
        << bad.out;
    EXPECT_NE(bad.out.find("bad.anim:5: sprite \"/missing\" not found in sheet.xml"), std::string::npos)
        << bad.out;

    const host_run::Result broken =
        run("--preview-anim broken.anim --headless --out " + m_dir + "o --resources " + m_dir);
    EXPECT_EQ(broken.status, 1);
    EXPECT_NE(broken.out.find("broken.anim:"), std::string::npos) << broken.out;
    EXPECT_NE(broken.out.find("not well-formed XML"), std::string::npos) << broken.out;
    // Said once, with its line: no second, line-less line for the same file.
    EXPECT_EQ(broken.out.find(":0:"), std::string::npos) << broken.out;
    // The sheet's missing image is the checker's line alone, and the preview's own view changes
    // log nothing.
    EXPECT_EQ(bad.out.find("\"none.png\" not found"), std::string::npos) << bad.out;
    EXPECT_EQ(bad.out.find("frame size"), std::string::npos) << bad.out;

    const host_run::Result unknown =
        run("--preview-anim bad.anim --animation walk --headless --out " + m_dir + "o --resources " + m_dir);
    EXPECT_EQ(unknown.status, 1);
    EXPECT_NE(unknown.out.find("bad.anim:1: no animation \"walk\"; the file has \"x\""), std::string::npos)
        << unknown.out;

    EXPECT_EQ(run("--preview-anim bad.anim --headless").status, 2);
    EXPECT_EQ(run("--preview-anim bad.anim --loops -1").status, 2);
}

}  // namespace
