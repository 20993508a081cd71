// The text field: typed text through the input-method dispatcher, placeholder, the delegate's
// refusals of attach, detach, insert, delete and draw, and a newline that ends the input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/InputMethodDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextFieldTTF.h"
#include "support/RenderFixture.h"

using engine::InputMethodDispatcher;
using engine::TextFieldTTF;

namespace {

// Records every callback; refuses what the test asks it to.
class RecordingDelegate : public engine::TextFieldDelegate {
public:
    // The comma operator records the call before the flag is returned, so a refused call is still
    // listed. Returning true means refusal, here and in the callbacks below.
    bool onTextFieldAttachWithIME(TextFieldTTF*) override { return calls.push_back("attach"), refuseAttach; }
    bool onTextFieldDetachWithIME(TextFieldTTF*) override { return calls.push_back("detach"), refuseDetach; }
    bool onTextFieldInsertText(TextFieldTTF*, const char* text, int length) override {
        // The string is built from the pointer and the length, so the record holds exactly the
        // bytes reported, without relying on a terminator.
        calls.push_back("insert:" + std::string(text, static_cast<size_t>(length)));
        // Only the first byte is compared: a newline passed alone is refused, while "ok\n" passed
        // as one piece would be accepted.
        return refuseInsert || (refuseNewline && text[0] == '\n');
    }
    bool onTextFieldDeleteBackward(TextFieldTTF*, const char* text, int length) override {
        calls.push_back("delete:" + std::string(text, static_cast<size_t>(length)));
        return refuseDelete;
    }
    bool onDraw(TextFieldTTF*) override { return calls.push_back("draw"), refuseDraw; }

    std::vector<std::string> calls;
    bool refuseAttach = false, refuseDetach = false, refuseInsert = false, refuseNewline = false,
         refuseDelete = false, refuseDraw = false;
};

class TextFieldTTFTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        field = TextFieldTTF::textFieldWithPlaceHolder("name", "Marker Felt", 30);
        ASSERT_NE(field, nullptr);
        field->setDelegate(&delegate);
        scene()->addChild(field);
        // The dispatcher is a shared instance and the hook captures this fixture, so TearDown has
        // to take the hook out again before the fixture is destroyed.
        InputMethodDispatcher::instance().setKeyboardHook([this](bool open) { keyboard.push_back(open); });
    }
    void TearDown() override {
        InputMethodDispatcher::instance().setKeyboardHook(nullptr);
        RenderFixture::TearDown();
    }
    // Sends the whole string in one dispatch, as an input method delivering several characters at
    // once would.
    void type(const std::string& text) {
        InputMethodDispatcher::instance().dispatchInsertText(text.data(), text.size());
    }

    TextFieldTTF* field = nullptr;
    RecordingDelegate delegate;
    std::vector<bool> keyboard;
};

TEST_F(TextFieldTTFTest, TypedTextReplacesThePlaceholder) {
    EXPECT_TRUE(field->isShowingPlaceHolder());
    // Measured while the placeholder shows, so the check at the end needs no fixed font width.
    float placeholderWidth = field->getContentSize().width;
    EXPECT_GT(placeholderWidth, 0);
    ASSERT_TRUE(field->attachWithIME());
    EXPECT_TRUE(field->isAttachedWithIME());
    EXPECT_EQ(keyboard, std::vector<bool>{true});
    type("ab");
    type("\xE4\xB8\xAD");  // one Chinese character
    EXPECT_EQ(field->getString(), "ab\xE4\xB8\xAD");
    // Characters are counted, not bytes: two ASCII letters and one three-byte sequence make 3,
    // though the string is 5 bytes long.
    EXPECT_EQ(field->getCharCount(), 3);
    EXPECT_STREQ(InputMethodDispatcher::instance().getContentText(), "ab\xE4\xB8\xAD");
    EXPECT_FALSE(field->isShowingPlaceHolder());

    // Deleting removes whole characters, the three bytes of the Chinese one first.
    InputMethodDispatcher::instance().dispatchDeleteBackward();
    EXPECT_EQ(field->getString(), "ab");
    EXPECT_EQ(delegate.calls.back(), "delete:\xE4\xB8\xAD");
    InputMethodDispatcher::instance().dispatchDeleteBackward();
    InputMethodDispatcher::instance().dispatchDeleteBackward();
    InputMethodDispatcher::instance().dispatchDeleteBackward();  // empty: nothing to delete
    EXPECT_EQ(field->getString(), "");
    EXPECT_EQ(field->getCharCount(), 0);
    EXPECT_TRUE(field->isShowingPlaceHolder());
    EXPECT_FLOAT_EQ(field->getContentSize().width, placeholderWidth);
}

// The steps build on each other: the field stays attached from the second attach on, and "xy" must
// be in it before a refused delete or a drawn quad can be checked. Each flag is cleared before the
// next refusal is tried.
TEST_F(TextFieldTTFTest, DelegateRefusals) {
    delegate.refuseAttach = true;
    EXPECT_FALSE(field->attachWithIME());
    EXPECT_FALSE(field->isAttachedWithIME());
    delegate.refuseAttach = false;
    ASSERT_TRUE(field->attachWithIME());

    delegate.refuseInsert = true;
    type("x");
    EXPECT_EQ(field->getString(), "");
    delegate.refuseInsert = false;
    type("xy");
    delegate.refuseDelete = true;
    InputMethodDispatcher::instance().dispatchDeleteBackward();
    EXPECT_EQ(field->getString(), "xy");
    delegate.refuseDelete = false;

    delegate.refuseDetach = true;
    EXPECT_FALSE(field->detachWithIME());
    EXPECT_TRUE(field->isAttachedWithIME());
    delegate.refuseDetach = false;

    delegate.refuseDraw = true;
    step();
    // Zero quads also shows that nothing else in the scene draws, so the one quad after the next
    // step is the field's text.
    EXPECT_EQ(renderer()->getStats().quads, 0u);
    delegate.refuseDraw = false;
    step();
    EXPECT_EQ(renderer()->getStats().quads, 1u);
}

TEST_F(TextFieldTTFTest, NewlineEndsTheInputUnlessRefused) {
    ASSERT_TRUE(field->attachWithIME());
    delegate.refuseNewline = true;
    type("ok\n");
    EXPECT_EQ(field->getString(), "ok");
    EXPECT_TRUE(field->isAttachedWithIME());
    // Drops the attach and the earlier inserts, so the list compared below holds only what the
    // second newline causes.
    delegate.calls.clear();
    delegate.refuseNewline = false;
    type("\n");
    EXPECT_FALSE(field->isAttachedWithIME());
    // The delegate is asked about the newline first, and only its acceptance leads to the detach;
    // the newline itself never joins the text.
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"insert:\n", "detach"}));
    EXPECT_EQ(keyboard.back(), false);
    EXPECT_EQ(field->getString(), "ok");
}

}  // namespace
