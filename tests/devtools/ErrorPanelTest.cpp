// The host's error panel with the real interpreter and the director's fixed step: identical errors
// are collapsed with a count and logged once, then once a second with their count; different
// errors get their own entries; without the panel (the phone) every error is logged as before;
// the overlay shows the panel, the stats and the console over any scene.
#include <gtest/gtest.h>

#include "GameClient/devtools/CDevPanels.h"
#include "GameClient/devtools/CErrorPanel.h"
#include "engine/platform/Director.h"
#include "engine/platform/Scheduler.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Scene.h"
#include "support/DirectorFixture.h"
#include "support/LogCapture.h"
#include "support/LuaRunner.h"
#include "support/RenderFixture.h"

namespace {

class ErrorPanelTest : public DirectorFixture {
protected:
    void SetUp() override {
        DirectorFixture::SetUp();
        CErrorPanel::Reset();
    }
    void TearDown() override {
        CDevPanels::Stop();
        CErrorPanel::Uninstall();
        CErrorPanel::Reset();
        DirectorFixture::TearDown();
    }

    static size_t countLines(const LogCapture& log, const std::string& fragment) {
        size_t n = 0;
        for (const CapturedLine& line : log.lines()) n += line.text.find(fragment) != std::string::npos;
        return n;
    }

    // Frames of the default step, the panels ticked before each as the host does.
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            CDevPanels::Tick();
            step();
        }
    }
};

const char* const kFailingEveryFrame =
    "failing = Director:instance():getScheduler():scheduleScriptFunc(function()\n"
    "  local t = nil\n  return t.field\nend, 0, false)\n";

TEST_F(ErrorPanelTest, ARepeatingErrorIsOneEntryWithItsCountAndLoggedOnceASecond) {
    LuaRunner lua;
    CErrorPanel::Install();
    LogCapture log;
    ASSERT_TRUE(lua.run(kFailingEveryFrame));
    // 3 s of frames at 1/64 s: 192 errors.
    frames(192);
    ASSERT_EQ(CErrorPanel::Entries().size(), 1u);
    EXPECT_EQ(CErrorPanel::Entries()[0].count, 192);
    EXPECT_NE(CErrorPanel::Entries()[0].message.find(":3: attempt to index local 't'"), std::string::npos);
    EXPECT_NE(CErrorPanel::Entries()[0].message.find("stack traceback:"), std::string::npos);
    EXPECT_EQ(countLines(log, "stack traceback:"), 1u);  // the full text once
    // One count line per whole second after the first error, at most.
    const size_t repeats = countLines(log, " again (");
    EXPECT_GE(repeats, 2u);
    EXPECT_LE(repeats, 3u);
    std::vector<CDevTextBlock::Line> lines = CErrorPanel::Lines(20);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[1].text.rfind("\xC3\x97"
                                  "192  ",
                                  0),
              0u)
        << lines[1].text;

    // A second, different error comes first; dismissing empties the panel but the log remembers.
    EXPECT_FALSE(lua.run("error('other')"));
    ASSERT_EQ(CErrorPanel::Entries().size(), 2u);
    EXPECT_NE(CErrorPanel::Entries()[0].message.find("other"), std::string::npos);
    CErrorPanel::Dismiss();
    EXPECT_TRUE(CErrorPanel::Entries().empty());
    frames(1);
    ASSERT_EQ(CErrorPanel::Entries().size(), 1u);
    EXPECT_EQ(CErrorPanel::Entries()[0].count, 1);
    EXPECT_EQ(countLines(log, "stack traceback:"), 2u);  // the two distinct errors, once each
}

TEST_F(ErrorPanelTest, WithoutThePanelEveryErrorIsLoggedInFullAsOnThePhone) {
    LuaRunner lua;
    LogCapture log;
    ASSERT_TRUE(lua.run(kFailingEveryFrame));
    frames(10);
    EXPECT_TRUE(CErrorPanel::Entries().empty());
    EXPECT_EQ(countLines(log, "stack traceback:"), 10u);
    EXPECT_EQ(countLines(log, " again ("), 0u);
}

TEST_F(ErrorPanelTest, SyntaxErrorsOfChunksReachThePanel) {
    LuaRunner lua;
    CErrorPanel::Install();
    EXPECT_FALSE(lua.run("x = = 1"));
    ASSERT_EQ(CErrorPanel::Entries().size(), 1u);
    EXPECT_NE(CErrorPanel::Entries()[0].message.find(":1:"), std::string::npos)
        << CErrorPanel::Entries()[0].message;
}

TEST_F(ErrorPanelTest, TheOverlayShowsOverAnySceneAndTheStatsAreTheDirectors) {
    LuaRunner lua;
    CDevPanels::Start(nullptr);
    runFreshScene();
    EXPECT_FALSE(lua.run("error('shown')"));
    ASSERT_TRUE(lua.run("Director:instance():setDisplayStats(true)"));
    CDevPanels::SetConsole({"ilua> 1+1", "r2", "plua> _"});
    frames(2);
    EXPECT_NE(CDevPanels::PanelText("errors").find("shown"), std::string::npos);
    EXPECT_NE(CDevPanels::PanelText("stats").find("fps"), std::string::npos);
    EXPECT_NE(CDevPanels::PanelText("stats").find("packets in 0/s"), std::string::npos);
    EXPECT_EQ(CDevPanels::PanelText("console"), "lua> 1+1\n2\nlua> _");
    // A new scene keeps the overlay.
    runFreshScene();
    frames(1);
    EXPECT_EQ(director().getOverlayNode() != nullptr, true);
    EXPECT_NE(CDevPanels::PanelText("errors").find("shown"), std::string::npos);
    // A wrong call from a script is a script error (on the panel), never an abort.
    EXPECT_FALSE(lua.run("Director.setDisplayStats(nil, true)"));
    EXPECT_TRUE(director().isDisplayStats());
}

}  // namespace

namespace {

class OverlayFrameTest : public RenderFixture {};

// The overlay node is drawn over the scene but not counted in the scene's stats; an ended director
// leaves its last frame in place (a final screenshot shows it, not black).
TEST_F(OverlayFrameTest, TheOverlayDrawsUncountedAndAnEndedDirectorKeepsItsLastFrame) {
    engine::DrawNode* square = engine::DrawNode::create();
    square->drawSolidRect(engine::Rect(0, 0, 100, 100), engine::Color4B(0, 200, 0, 255));
    scene()->addChild(square);
    step();
    const engine::FrameStats counted = director().getFrameStats();
    engine::DrawNode* over = engine::DrawNode::create();
    over->drawSolidRect(engine::Rect(0, 0, 50, 50), engine::Color4B(200, 0, 0, 255));
    director().setOverlayNode(over);
    step();
    EXPECT_EQ(pixelAtDesign(25, 25), engine::Color4B(200, 0, 0, 255));
    EXPECT_EQ(pixelAtDesign(75, 75), engine::Color4B(0, 200, 0, 255));
    EXPECT_EQ(director().getFrameStats().quads, counted.quads);
    EXPECT_EQ(director().getFrameStats().batches, counted.batches);

    director().end();
    step(2);
    EXPECT_EQ(director().getRunningScene(), nullptr);
    EXPECT_EQ(pixelAtDesign(75, 75), engine::Color4B(0, 200, 0, 255));
}

}  // namespace
