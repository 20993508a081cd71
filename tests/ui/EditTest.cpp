// XEdit with the real input-method dispatcher and text field: the caption's dimmed look, the
// length limit and trimming by characters, the password's real text and its buffer, read-only
// boxes, moves that run the tap handling, and the keyboard closing when the box is deactivated.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameClient/ui/XEdit.h"
#include "GameClient/ui/XMainWnd.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/input/InputMethodDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/scene/Scene.h"
#include "engine/text/TextRenderer.h"
#include "support/DirectorFixture.h"
#include "support/LogCapture.h"
#include "ui/UiTestSupport.h"

namespace {

using engine::InputMethodDispatcher;

class EditTest : public DirectorFixture {
protected:
    void SetUp() override {
        DirectorFixture::SetUp();
        InputMethodDispatcher::instance().setKeyboardHook([this](bool open) { keyboard.push_back(open); });
        engine::Scene* scene = runFreshScene();
        desktop = XDesktop::Create();
        scene->addChild(desktop);
        screen = RecordingMainWnd::create(desktop, 1, engine::Rect(0, 0, 1280, 720));
        edit = XEdit::create();
        screen->addChild(edit, 0, 5);
        edit->SetWindowPos(engine::Rect(100, 100, 300, 40));
        other = RecordingWindow::create(screen, 6, engine::Rect(600, 100, 100, 40));
        touch = new engine::Touch();
        step();
    }
    void TearDown() override {
        touch->release();
        InputMethodDispatcher::instance().setKeyboardHook(nullptr);
        DirectorFixture::TearDown();
    }
    engine::Touch* at(float x, float y) {
        const engine::Point view = director().convertToUI(screen->convertToWorldSpace(engine::Point(x, y)));
        touch->setTouchInfo(1, view.x, view.y);
        return touch;
    }
    void tap() {
        edit->OnTouchBegan(at(150, 120), nullptr);
        edit->OnTouchEnded(at(150, 120), nullptr);
    }
    void type(const std::string& text) {
        InputMethodDispatcher::instance().dispatchInsertText(text.data(), text.size());
    }
    void typeEach(const std::string& text) {
        for (char c : text) {
            type(std::string(1, c));
            step();  // the password is masked once per frame
        }
    }
    void backspace() { InputMethodDispatcher::instance().dispatchDeleteBackward(); }
    bool attached() const { return edit->getTextField()->isAttachedWithIME(); }
    std::string shown() const { return edit->getTextField()->getString(); }

    XDesktop* desktop = nullptr;
    RecordingMainWnd* screen = nullptr;
    RecordingWindow* other = nullptr;
    XEdit* edit = nullptr;
    engine::Touch* touch = nullptr;
    std::vector<bool> keyboard;
};

TEST_F(EditTest, TheCaptionShowsDimmedUntilTappedAndAgainAfterAnEmptyEdit) {
    const engine::Color3B dimmed(126, 118, 116);
    edit->SetFontColor(engine::Color3B(10, 20, 30));
    edit->SetWindowText("name");
    EXPECT_EQ(shown(), "name");
    EXPECT_EQ(edit->getTextField()->getOpacity(), 200);
    EXPECT_EQ(edit->GetFontColor(), dimmed);
    EXPECT_EQ(edit->getString(), "name");  // a normal field hands out what it shows

    tap();
    EXPECT_EQ(shown(), "");
    EXPECT_TRUE(attached());
    type("\n");  // closes the keyboard with nothing typed
    EXPECT_FALSE(attached());
    EXPECT_EQ(keyboard, (std::vector<bool>{true, false}));
    EXPECT_EQ(edit->getTextField()->getPlaceHolder(), "name");
    EXPECT_EQ(edit->getTextField()->getOpacity(), 200);
    EXPECT_EQ(edit->GetFontColor(), dimmed);
    EXPECT_EQ(edit->getContentWidth(), 0);

    tap();
    type("bob");
    type("\n");
    EXPECT_EQ(edit->getString(), "bob");
    EXPECT_STREQ(edit->GetWindowText(), "bob");
    EXPECT_EQ(edit->getTextField()->getOpacity(), 255);
    EXPECT_EQ(edit->GetFontColor(), engine::Color3B(10, 20, 30));
    EXPECT_GT(edit->getContentWidth(), 0);
    tap();  // typed text is kept by the next tap
    EXPECT_EQ(shown(), "bob");
}

TEST_F(EditTest, MaxLenRefusesTheSixthCharacterAndCutsPastes) {
    edit->SetMaxLen(5);
    tap();
    LogCapture log;
    typeEach("abcdef");
    EXPECT_EQ(shown(), "abcde");
    EXPECT_EQ(log.count("XEdit::onTextFieldInsertText__iCharCount__5"), 1);
    type("\n");  // a newline is still accepted and closes the keyboard
    EXPECT_FALSE(attached());

    struct Case {
        const char* before;
        const char* paste;
        const char* after;
        int cutLines;
    } cases[] = {
        {"ab", "cdefgh", "abcde", 1},
        {"", "一二三四五六", "一二三四五", 1},
        {"a",
         "b\xff"
         "cd",
         "ab", 1},  // bytes that are not UTF-8 end the paste
        {"abc", "de", "abcde", 0},
    };
    for (const Case& c : cases) {
        edit->setString(c.before);
        tap();
        LogCapture cut;
        type(c.paste);
        EXPECT_EQ(shown(), c.after) << c.paste;
        EXPECT_EQ(cut.count("cut to"), c.cutLines) << c.paste;
        type("\n");
    }
}

TEST_F(EditTest, WordNumTrimsByCharactersWhenTheKeyboardCloses) {
    struct Case {
        int wordnum;
        const char* typed;
        const char* kept;
    } cases[] = {
        {3, "abcdef", "abc"},
        {1, "一二", "一"},
        {2, "a一b", "a一"},
        {0, "abcdef", "abcdef"},
    };
    for (const Case& c : cases) {
        edit->setWordNum(c.wordnum);
        edit->setString("");
        tap();
        type(c.typed);
        EXPECT_EQ(shown(), c.typed);  // typing is not limited by it
        type("\n");
        EXPECT_EQ(edit->getString(), c.kept) << c.wordnum;
    }
}

TEST_F(EditTest, APasswordShowsAsterisksAndKeepsItsRealText) {
    edit->SetWindowText("password");
    edit->SetPassword(1);
    step();
    EXPECT_EQ(shown(), "password");  // the caption itself is not masked
    EXPECT_EQ(edit->getString(), "");

    tap();
    typeEach("abc");
    EXPECT_EQ(shown(), "***");
    EXPECT_EQ(edit->getString(), "abc");

    // Deleting shortens the real text with the shown one; a typed "*" is input like any other.
    typeEach("d");
    backspace();
    backspace();
    step();
    EXPECT_EQ(edit->getString(), "ab");
    typeEach("*");
    EXPECT_EQ(shown(), "***");
    EXPECT_EQ(edit->getString(), "ab*");

    // Multi-byte characters are masked byte by byte and kept whole.
    tap();  // a tap on a password field starts afresh
    EXPECT_EQ(edit->getString(), "");
    type("中文");
    step();
    EXPECT_EQ(shown(), "******");
    EXPECT_EQ(edit->getString(), "中文");
    type("\n");
    EXPECT_EQ(edit->getString(), "中文");
    // The width is measured on what is shown: the real text is kept in one place only.
    engine::TextStyle style;
    style.fontName = edit->GetFontName();
    style.fontSize = static_cast<float>(edit->GetFontSize());
    EXPECT_EQ(edit->getContentWidth(), engine::TextRenderer::measure("******", style).blockSize.width);
}

TEST_F(EditTest, APasswordStopsAtItsBufferAtACharacterBoundary) {
    edit->SetPassword(1);
    tap();
    LogCapture log;
    typeEach(std::string(60, 'x'));
    EXPECT_EQ(edit->getString(), std::string(XEdit::kPasswordBytes, 'x'));
    EXPECT_EQ(shown(), std::string(XEdit::kPasswordBytes, '*'));
    EXPECT_TRUE(log.contains("password 51 bytes"));

    // Text set from code is masked at once and cut where a character ends.
    log.clear();
    std::string longText(50, 'y');
    longText += "中中中";
    edit->setString(longText);
    EXPECT_EQ(edit->getString(), std::string(50, 'y'));
    EXPECT_EQ(shown(), std::string(50, '*'));
    EXPECT_EQ(log.count("password of 59 bytes cut to 50"), 1);
    for (const CapturedLine& line : log.lines()) {
        EXPECT_EQ(line.tag, "ui") << line.text;
        EXPECT_EQ(line.text.rfind("edit box ", 0), 0u) << line.text;
    }
    edit->setString(std::string(200, 'z'));
    EXPECT_EQ(edit->getString(), std::string(XEdit::kPasswordBytes, 'z'));

    edit->SetPassword(0);
    edit->setString("plain");
    step();
    EXPECT_EQ(shown(), "plain");
}

TEST_F(EditTest, ReadOnlyBoxesNeverOpenTheKeyboardButMovesRunTheTapHandling) {
    edit->SetClickHandler(other, xwindow_click_selector(RecordingWindow::onClick));
    edit->SetReadOnly(1);
    EXPECT_TRUE(edit->OnTouchBegan(at(150, 120), nullptr));
    EXPECT_FALSE(edit->OnTouchEnded(at(150, 120), nullptr));
    EXPECT_FALSE(attached());
    EXPECT_TRUE(keyboard.empty());
    EXPECT_TRUE(other->clicks.empty());
    for (float x : {150.0f, 160.0f, 170.0f}) edit->OnTouchMove(at(x, 120), nullptr);
    EXPECT_EQ(other->clicks, (std::vector<int>{5, 5, 5}));  // once per move

    edit->SetReadOnly(0);
    other->clicks.clear();
    tap();
    EXPECT_TRUE(attached());
    EXPECT_EQ(other->clicks, std::vector<int>{5});

    edit->SetWndTraits(XWT_ENABLED, 0);
    EXPECT_FALSE(edit->OnTouchBegan(at(150, 120), nullptr));
    EXPECT_FALSE(edit->OnTouchEnded(at(150, 120), nullptr));
    EXPECT_FALSE(edit->OnTouchCancelled(at(150, 120), nullptr));
}

TEST_F(EditTest, DeactivationClosesTheKeyboardAndStoredFlagsFilterNothing) {
    edit->SetDigitOnly(1);
    edit->SetMultiLine(1);
    edit->SetAutoWrap(1);
    edit->setWordNum(2);
    screen->SetActiveWindow(edit);
    tap();
    type("ab中");
    EXPECT_EQ(shown(), "ab中");
    screen->SetActiveWindow(other);  // another child becomes active: the box is deactivated
    EXPECT_FALSE(attached());
    EXPECT_EQ(keyboard, (std::vector<bool>{true, false}));
    EXPECT_EQ(edit->getString(), "ab");  // closed like any keyboard close
    EXPECT_EQ(edit->GetWindowType(), WT_EDIT);
    EXPECT_FALSE(edit->IsTransparent(engine::Point(0, 0)));
    EXPECT_FALSE(edit->IsValidSelection());
    edit->SetSelection(1, 2);
    EXPECT_EQ(edit->GetSelection().iEndIndex, 0);
}

TEST_F(EditTest, BackspaceOnAnEmptyFieldAndADestroyedBoxAreHarmless) {
    tap();
    backspace();
    type("ab");
    backspace();
    EXPECT_EQ(shown(), "a");
    edit->removeFromParentAndCleanup(true);
    engine::AutoreleasePool::instance().drain();
    EXPECT_FALSE(InputMethodDispatcher::instance().hasDelegate());
    type("x");  // nowhere to go
    backspace();
}

}  // namespace
