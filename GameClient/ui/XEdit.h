// XEdit: the text-entry window. An engine text field (attached to the input method, i.e. the soft
// keyboard, while editing) inside a window: a tap opens the keyboard, typing stops at the maximum
// number of characters, closing the keyboard trims the text to the word limit and restores the
// look. The caption doubles as the placeholder, shown dimmed while the field is empty. A password
// field keeps its real text (at most kPasswordBytes bytes) aside and shows asterisks; input that
// would make it longer is cut at a character boundary, with one log line. A typed "*" is part of
// the password like any other character. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "GameClient/ui/KeyboardNotificationLayer.h"
#include "GameClient/ui/Selection.h"
#include "GameClient/ui/XWindow.h"
#include "engine/input/KeypadDelegate.h"
#include "engine/math/Color.h"
#include "engine/math/Size.h"
#include "engine/scene/TextFieldTTF.h"

namespace engine {
class LabelTTF;
}

class XEdit : public XWindow,
              public engine::TextFieldDelegate,
              public KeyboardNotificationLayer,
              public engine::KeypadDelegate {
public:
    // Room of the real-text buffer of a password field, terminator included.
    static constexpr int kPasswordBufferSize = 52;
    static constexpr int kPasswordBytes = kPasswordBufferSize - 1;
    // Bytes of the field's text the password hiding looks at.
    static constexpr int kPasswordWorkBytes = 99;

    XEdit();
    ~XEdit() override;
    // A new autoreleased edit box.
    static XEdit* create();

    // Window overrides.
    // Caption: the placeholder, the window's caption and the field's current text.
    void SetWindowText(const char* text) override;
    // The field's current text.
    const char* GetWindowText() override;
    // The base's, then the field gets the rectangle's size and is centred (plus the margin).
    void SetWindowPos(const engine::Rect& rect) override;
    int GetWindowType() override { return WT_EDIT; }
    bool IsTransparent(const engine::Point& point) override { return false; }
    // Off closes the keyboard; on does nothing.
    void OnActivate(int on) override;
    bool OnTouchBegan(engine::Touch* touch, engine::Event* event) override;
    // Every move over an enabled box runs its click target or tap handler (the end handling).
    bool OnTouchMove(engine::Touch* touch, engine::Event* event) override;
    bool OnTouchEnded(engine::Touch* touch, engine::Event* event) override;
    bool OnTouchCancelled(engine::Touch* touch, engine::Event* event) override;

    // Text-field delegate: true refuses.
    bool onTextFieldAttachWithIME(engine::TextFieldTTF* sender) override;
    bool onTextFieldDetachWithIME(engine::TextFieldTTF* sender) override;
    bool onTextFieldInsertText(engine::TextFieldTTF* sender, const char* text, int length) override;
    bool onTextFieldDeleteBackward(engine::TextFieldTTF* sender, const char* deletedText,
                                   int length) override;
    bool onDraw(engine::TextFieldTTF* sender) override { return false; }
    // Keypad: the back and menu keys do nothing here.
    void keyBackClicked() override {}
    void keyMenuClicked() override {}
    // Opens (attach) or closes the keyboard for the field; one log line each.
    void onClickTrackNode(bool attach) override;

    // For a normal field the field's text; for a password field the real text ("" while the
    // caption shows).
    std::string getString();
    // The field shows `text` in the text colour.
    void setString(const std::string& text);
    // Masks the field's text into the real text; runs every frame while the box is a password field.
    void hidePassword(float dt = 0);

    // When on, hidePassword is (re)scheduled every frame; off stops it.
    void SetPassword(int on);
    int IsPassword() const { return m_bPassword; }
    void SetReadOnly(int on) { m_bReadOnly = on; }
    int IsReadOnly() const { return m_bReadOnly; }
    // Stored for the scripts; none of these filter or change what can be typed.
    void SetDigitOnly(int on) { m_bDigitOnly = on; }
    int IsDigitOnly() const { return m_bDigitOnly; }
    void SetDrawBeam(int on) { m_bDrawBeam = on; }
    int IsDrawBeam() const { return m_bDrawBeam; }
    void SetMultiLine(int on) { m_bMultiLine = on; }
    int IsMultiLine() const { return m_bMultiLine; }
    void SetAutoWrap(int on) { m_bAutoWrap = on; }
    int IsAutoWrap() const { return m_bAutoWrap; }
    void SetCaretPos(int pos) { m_nCaretPos = pos; }
    int GetCaretPos() const { return m_nCaretPos; }
    void SetPasswordChar(char c) { m_cPasswordChar = c; }
    char GetPasswordChar() const { return m_cPasswordChar; }
    // Input limit in characters.
    void SetMaxLen(int len) { m_nMaxLen = len; }
    int GetMaxLen() const { return m_nMaxLen; }
    // Horizontal offset of the text from the window's centre; the field is re-placed on a change.
    void SetMargin(int margin);
    int GetMargin() const { return m_nMargin; }
    // Characters kept when the keyboard closes; 0 = no trimming.
    void setWordNum(int num) { m_nWordNum = num; }
    int getWordNum() const { return m_nWordNum; }

    // Nothing sets the selection: it stays (0, 0) and the operations do nothing.
    Selection GetSelection() const { return m_selection; }
    void SetSelection(int start, int end) {}
    void ClearSelection() {}
    void DeleteSelectedText() {}
    bool IsValidSelection() const { return false; }

    // Forwarded to the text field. Null names are ignored; -1 without a field.
    void SetFontName(const char* name);
    const char* GetFontName();
    void SetFontSize(int size);
    int GetFontSize();
    void SetDimensions(const engine::Size& size);
    engine::Size GetDimensions();
    // 0 left, 1 centre, 2 right / 0 top, 1 centre, 2 bottom.
    void SetHorizontal(int alignment);
    int GetHorizontal();
    void SetVertical(int alignment);
    int GetVertical();
    // The colour of typed text, used from the next setString or keyboard close on.
    void SetFontColor(const engine::Color3B& color) { m_colText = color; }
    // The field's current colour.
    engine::Color3B GetFontColor();
    // Width of the text measured when the keyboard last closed.
    float getContentWidth();

    engine::TextFieldTTF* getTextField() const { return m_pTextField; }

private:
    // Keeps at most m_nWordNum characters.
    void _fixText();
    // Dimmed default colour while only the caption shows, the text colour otherwise.
    void _showDefault();
    // Empties the field when it shows its caption or is a password field (a tap starts afresh).
    void __ClearForInput();
    void __PlaceField();

    int32_t m_bPassword = 0;
    int32_t m_bReadOnly = 0;
    int32_t m_bDigitOnly = 0;
    int32_t m_bDrawBeam = 0;
    int32_t m_bMultiLine = 0;
    int32_t m_bAutoWrap = 0;
    int32_t m_nCaretPos = 0;
    int32_t m_nMaxLen = 255;
    char m_cPasswordChar = '*';
    int32_t m_nMargin = 2;
    char m_szPasswordText[kPasswordBufferSize] = {};
    int32_t m_nMaskedBytes = 0;  // leading bytes of the field that are masks, not input
    std::string m_strCaption;
    int32_t m_nWordNum = 0;
    engine::Color3B m_colDefault{126, 118, 116};
    engine::Color3B m_colText{126, 118, 116};
    engine::TextFieldTTF* m_pTextField = nullptr;  // child
    engine::LabelTTF* m_pMeasureLabel = nullptr;   // child, hidden
    Selection m_selection;
};
