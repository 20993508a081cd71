// The console's line, history and kept output, without a window.
#include <gtest/gtest.h>

#include "ConsoleState.h"

namespace {

TEST(ConsoleState, UpAndDownWalkTheLinesRunAndGiveBackTheDraft) {
    ConsoleState console;
    for (const char* line : {"a = 1", "b = 2", "b = 2", "c = 3"}) {
        console.type(line);
        console.take();
    }
    console.type("dra");
    const struct {
        int direction;
        const char* line;
    } steps[] = {
        {-1, "c = 3"}, {-1, "b = 2"},  // a line run twice in a row is kept once
        {-1, "a = 1"}, {-1, "a = 1"},  // the oldest stays
        {+1, "b = 2"}, {+1, "c = 3"}, {+1, "dra"}, {+1, "dra"},
    };
    for (const auto& s : steps) {
        console.walkHistory(s.direction);
        EXPECT_EQ(console.line(), s.line);
    }
    console.walkHistory(-1);
    console.type("!");  // editing a recalled line makes it the new draft
    EXPECT_EQ(console.take(), "c = 3!");
}

TEST(ConsoleState, OutputKeepsKindsSplitsLinesAndOnlyTheLastOnes) {
    ConsoleState console;
    console.type("f()");
    console.take();
    console.addResult("console:1: boom\nstack traceback:\n\tfoo", false);
    console.addResult("", true);  // a statement shows nothing
    console.addResult("1\t2", true);
    EXPECT_EQ(console.lines(), "ilua> f()\neconsole:1: boom\nestack traceback:\ne foo\nr1 2\nplua> _");
    for (size_t i = 0; i < ConsoleState::kOutput + 10; ++i) console.addResult(std::to_string(i), true);
    const std::string lines = console.lines();
    EXPECT_EQ(lines.find("boom"), std::string::npos);
    EXPECT_EQ(lines.rfind("r209\nplua> _"), lines.size() - 12);
    console.type("\xE4\xBD\xA0x");  // 你x
    console.backspace();
    console.backspace();
    EXPECT_EQ(console.line(), "");
}

}  // namespace
