// The engine log: long lines, the minimum priority, assertions and the message box.
#include <gtest/gtest.h>

#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/base/MessageBox.h"
#include "support/LogCapture.h"

namespace {

// Sends text through the log macros, the assertion helpers and the message box, and checks what a
// LogCapture living in the test received. The minimum priority, the script assert hook and the
// message box presenter outlast a test body, so a test that changes one puts it back.
TEST(Log, LongLinesAreWrittenWhole) {
    LogCapture capture;
    std::string longText(2000, 'x');
    // The tail after 2000 characters shows that nothing was cut off.
    ENGINE_LOGI("test", "%s|end", longText.c_str());
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(capture.lines()[0].text, longText + "|end");
}

TEST(Log, MinimumPriorityDropsLowerLines) {
    LogCapture capture;
    engine::setLogMinimumPriority(engine::LogPriority::Warn);
    ENGINE_LOGD("test", "dropped");
    ENGINE_LOGW("test", "kept");
    // Restored before the ASSERT below, which returns at once on failure and would leave later
    // tests at Warn.
    engine::setLogMinimumPriority(engine::LogPriority::Verbose);
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(capture.lines()[0].text, "kept");
}

TEST(Log, AssertionLogsFileFunctionLineAndCarriesOn) {
    LogCapture capture;
    // Must stay directly above the assertion: a line put between the two makes the expected number
    // wrong.
    int line = __LINE__ + 1;
    bool result = ENGINE_ASSERT(1 + 1 == 3);
    EXPECT_FALSE(result);
    auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].priority, engine::LogPriority::Error);
    EXPECT_EQ(lines[0].tag, "assert");
    EXPECT_EQ(lines[0].text,
              std::string(__FILE__) + " function:" + __func__ + " line:" + std::to_string(line));
}

TEST(Log, ScriptAssertHookDecidesWhetherTheOperationRuns) {
    LogCapture capture;
    EXPECT_FALSE(engine::scriptAssert("X::f() - invalid url", "f.cpp", "f", 7));
    EXPECT_TRUE(capture.contains("f.cpp function:f line:7"));
    // A hook that returns true lets the operation run and keeps the log empty.
    engine::setScriptAssertHook([](const char*) { return true; });
    capture.clear();
    EXPECT_TRUE(engine::scriptAssert("X::f() - invalid url", "f.cpp", "f", 7));
    EXPECT_TRUE(capture.lines().empty());
    engine::setScriptAssertHook(nullptr);
}

TEST(Log, MessageBoxIsLoggedRecordedAndPresented) {
    LogCapture capture;
    engine::clearShownMessageBoxes();
    std::string presented;
    // The presenter holds a reference to the local string, so it has to be removed before the test
    // returns.
    engine::setMessageBoxPresenter(
        [&](const char* m, const char* t) { presented = std::string(t) + "/" + m; });
    engine::showMessageBox("g_GlobalClient.Create()", "error");
    engine::setMessageBoxPresenter(nullptr);
    ASSERT_EQ(engine::shownMessageBoxes().size(), 1u);
    EXPECT_EQ(engine::shownMessageBoxes()[0].title, "error");
    EXPECT_EQ(presented, "error/g_GlobalClient.Create()");
    EXPECT_TRUE(capture.contains("g_GlobalClient.Create()"));
}

}  // namespace
