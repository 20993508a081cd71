// The keypad dispatcher (back and menu keys) and the input-method dispatcher (one attached text
// delegate, the keyboard hook).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/input/InputMethodDelegate.h"
#include "engine/input/InputMethodDispatcher.h"
#include "engine/input/KeypadDelegate.h"
#include "engine/input/KeypadDispatcher.h"
#include "support/DirectorFixture.h"

using namespace engine;

namespace {

// Writes "<name>.back" or "<name>.menu" into a vector owned by the test, so one log shows the call
// order across several probes. It derives from Ref so that the test can follow the dispatcher's
// hold on it through referenceCount().
class KeyProbe : public Ref, public KeypadDelegate {
public:
    KeyProbe(std::vector<std::string>* log, std::string name) : m_log(log), m_name(std::move(name)) {}
    KeypadDispatcher* removeOnBack = nullptr;
    KeyProbe* victim = nullptr;
    void keyBackClicked() override {
        m_log->push_back(m_name + ".back");
        // Runs while the dispatcher is still inside dispatchKeypad. victim must be set whenever
        // removeOnBack is set.
        if (removeOnBack) removeOnBack->removeDelegate(victim);
    }
    void keyMenuClicked() override { m_log->push_back(m_name + ".menu"); }

private:
    std::vector<std::string>* m_log;
    std::string m_name;
};

class KeypadTest : public DirectorFixture {};

TEST_F(KeypadTest, KeysReachEveryDelegateAndRemovalDuringDispatchIsSafe) {
    std::vector<std::string> log;
    KeypadDispatcher dispatcher;
    EXPECT_FALSE(dispatcher.dispatchKeypad(KeypadKey::Back));
    KeyProbe* a = new KeyProbe(&log, "a");
    KeyProbe* b = new KeyProbe(&log, "b");
    dispatcher.addDelegate(a);
    dispatcher.addDelegate(a);  // once only
    dispatcher.addDelegate(b);
    a->removeOnBack = &dispatcher;
    a->victim = b;
    // a logs first and then removes b before b has had its turn, so b logs neither this Back nor
    // the Menu that follows.
    EXPECT_TRUE(dispatcher.dispatchKeypad(KeypadKey::Back));
    EXPECT_TRUE(dispatcher.dispatchKeypad(KeypadKey::Menu));
    EXPECT_EQ(log, (std::vector<std::string>{"a.back", "a.menu"}));
    EXPECT_EQ(dispatcher.delegateCount(), 1u);
    // The one reference left is the test's own from new, so the dispatcher no longer holds b.
    EXPECT_EQ(b->referenceCount(), 1u);
    dispatcher.removeAllDelegates();
    // Back to one although a was passed to addDelegate twice: the second call took no reference
    // that stays behind.
    EXPECT_EQ(a->referenceCount(), 1u);
    a->release();
    b->release();
}

class TextProbe : public InputMethodDelegate {
public:
    std::string text;
    bool allowDetach = true;
    int attached = 0, detached = 0;
    bool canDetachWithIME() override { return allowDetach; }
    void didAttachWithIME() override { ++attached; }
    void didDetachWithIME() override { ++detached; }
    void insertText(const char* t, size_t len) override { text.append(t, len); }
    void deleteBackward() override {
        // Drops one byte, not one character, so a multi-byte UTF-8 character is left cut after a
        // single delete.
        if (!text.empty()) text.pop_back();
    }
    const char* getContentText() override { return text.c_str(); }
};

class InputMethodTest : public DirectorFixture {
protected:
    void SetUp() override {
        DirectorFixture::SetUp();
        // The hook captures this fixture while the dispatcher is a singleton that outlives it, so
        // TearDown has to clear the hook before the fixture goes away.
        InputMethodDispatcher::instance().setKeyboardHook([this](bool open) { keyboard.push_back(open); });
    }
    void TearDown() override {
        InputMethodDispatcher::instance().setKeyboardHook(nullptr);
        DirectorFixture::TearDown();
    }
    InputMethodDispatcher& ime() { return InputMethodDispatcher::instance(); }
    std::vector<bool> keyboard;
};

TEST_F(InputMethodTest, TextGoesToTheAttachedDelegateOnly) {
    TextProbe first, second;
    ime().dispatchInsertText("lost", 4);  // nobody attached
    EXPECT_STREQ(ime().getContentText(), "");
    ASSERT_TRUE(first.attachWithIME());
    // Five bytes: two ASCII letters and one three-byte character. The delete that follows takes
    // only the last byte, \xad, which leaves "ab\xe4\xb8".
    ime().dispatchInsertText("ab\xe4\xb8\xad", 5);
    ime().dispatchDeleteBackward();
    EXPECT_EQ(first.text, "ab\xe4\xb8");
    // Attaching another detaches the first.
    ASSERT_TRUE(second.attachWithIME());
    EXPECT_EQ(first.detached, 1);
    ime().dispatchInsertText("x", 1);
    EXPECT_EQ(second.text, "x");
    EXPECT_EQ(first.text, "ab\xe4\xb8");
    // A delegate that refuses to detach keeps the input method.
    second.allowDetach = false;
    EXPECT_FALSE(first.attachWithIME());
    EXPECT_FALSE(second.detachWithIME());
    second.allowDetach = true;
    EXPECT_FALSE(first.detachWithIME());  // not attached
    EXPECT_TRUE(second.detachWithIME());
    EXPECT_FALSE(ime().hasDelegate());
    // first attaches (true), second takes over (true), second detaches (false). The handover adds
    // no false in between, and the refused calls add nothing.
    EXPECT_EQ(keyboard, (std::vector<bool>{true, true, false}));
}

TEST_F(InputMethodTest, ADestroyedDelegateLeavesTheDispatcher) {
    {
        TextProbe probe;
        ASSERT_TRUE(probe.attachWithIME());
    }
    // The probe went out of scope without calling detachWithIME(), so both the empty dispatcher
    // and the closing false in the keyboard list come from its destruction.
    EXPECT_FALSE(ime().hasDelegate());
    ime().dispatchInsertText("x", 1);  // must not reach freed memory
    EXPECT_EQ(keyboard, (std::vector<bool>{true, false}));
}

}  // namespace
