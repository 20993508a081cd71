// The host's scripted-input format: every command, ordering by frame, and a clear refusal with
// the line number for each kind of bad line.
#include <gtest/gtest.h>

#include <string>

#include "InputScript.h"

namespace {

using Kind = InputScript::Kind;

// One script holds a sample of each command family, out of frame order and with one CRLF ending,
// so a single parse covers sorting, line endings and skipped lines. Events are then checked by
// index, so adding a script line shifts the expectations after it.
TEST(InputScript, EveryCommandParses) {
    const std::string text =
        "# a comment, then an empty line\n"
        "\n"
        "3 touch-begin 1 10.5 20\r\n"
        "3 touch-move 1 11 21\n"
        "4 touch-end 1 12 22\n"
        "4 touch-cancel 2 0 0\n"
        "1 tap 640 360\n"
        "5 key back\n"
        "5 key menu\n"
        "6 text 你好 world\n"
        "6 return\n"
        "6 delete\n"
        "7 background\n"
        "8 foreground\n"
        "9 screenshot /tmp/a b.png\n";
    InputScript script;
    std::string error;
    ASSERT_TRUE(InputScript::parse(text, "in.txt", &script, &error)) << error;
    const auto& e = script.events();
    // The script has 13 command lines, and tap yields two events, hence 14; the comment and the
    // empty line yield none.
    ASSERT_EQ(e.size(), 14u);
    // Sorted by frame, file order kept within a frame; tap is a begin and, a frame later, an end.
    EXPECT_EQ(e[0].frame, 1);
    EXPECT_EQ(e[0].kind, Kind::TouchBegin);
    EXPECT_EQ(e[1].frame, 2);
    EXPECT_EQ(e[1].kind, Kind::TouchEnd);
    // The release that tap generates carries the tap's own coordinates, not zeros.
    EXPECT_FLOAT_EQ(e[1].x, 640);
    EXPECT_FLOAT_EQ(e[1].y, 360);
    EXPECT_EQ(e[2].kind, Kind::TouchBegin);
    EXPECT_EQ(e[2].id, 1);
    EXPECT_FLOAT_EQ(e[2].x, 10.5f);
    EXPECT_EQ(e[2].line, 3);
    EXPECT_EQ(e[3].kind, Kind::TouchMove);
    EXPECT_EQ(e[4].kind, Kind::TouchEnd);
    EXPECT_EQ(e[5].kind, Kind::TouchCancel);
    EXPECT_EQ(e[6].kind, Kind::KeyBack);
    EXPECT_EQ(e[7].kind, Kind::KeyMenu);
    EXPECT_EQ(e[8].kind, Kind::Text);
    EXPECT_EQ(e[8].text, "你好 world");
    EXPECT_EQ(e[9].kind, Kind::Text);
    // There is no separate kind for return: it arrives as Text holding a single newline.
    EXPECT_EQ(e[9].text, "\n");
    EXPECT_EQ(e[10].kind, Kind::DeleteBackward);
    EXPECT_EQ(e[11].kind, Kind::Background);
    EXPECT_EQ(e[12].kind, Kind::Foreground);
    EXPECT_EQ(e[13].kind, Kind::Screenshot);
    // The argument runs to the end of the line, so a path may contain spaces.
    EXPECT_EQ(e[13].text, "/tmp/a b.png");
    EXPECT_EQ(e[13].frame, 9);
}

TEST(InputScript, BadLinesAreRefusedWithTheirLineNumber) {
    struct Case {
        const char* line;
        const char* reason;
    } cases[] = {
        {"0 key back", "not a frame number"},
        {"-1 key back", "not a frame number"},
        {"x key back", "not a frame number"},
        {"5", "command is missing"},
        {"5 jump", "unknown command \"jump\""},
        {"5 key home", "key wants back, menu, f3 to f12 (not f2)"},
        {"5 key f2", "key wants back, menu, f3 to f12 (not f2)"},  // a scripted restart would loop
        {"5 touch-begin 1 2", "wants ID X Y"},
        {"5 touch-begin a 1 2", "not a touch id"},
        {"5 touch-move 1 x 2", "must be numbers"},
        {"5 touch-move 1 nan 2", "must be numbers"},
        {"5 tap 1", "tap wants X Y"},
        {"5 text", "wants the text"},
        {"5 screenshot", "wants a path"},
        {"5 delete now", "takes no arguments"},
        {"99999999999999 key back", "not a frame number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        InputScript script;
        std::string error;
        std::string text = std::string("1 key back\n") + c.line + "\n";
        EXPECT_FALSE(InputScript::parse(text, "in.txt", &script, &error));
        // A result of 0 from rfind with start position 0 means the message begins with this
        // prefix.
        EXPECT_EQ(error.rfind("in.txt:2: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_TRUE(script.events().empty());
    }
}

TEST(InputScript, MissingFileIsRefused) {
    InputScript script;
    std::string error;
    EXPECT_FALSE(InputScript::load("/nonexistent/input.txt", &script, &error));
    EXPECT_NE(error.find("/nonexistent/input.txt: cannot be read"), std::string::npos) << error;
}

}  // namespace
