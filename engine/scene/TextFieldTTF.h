// A one-line text field: a TTF label that receives text from the input method (the soft keyboard)
// while attached to the input-method dispatcher. It shows a placeholder while its text is empty.
// A delegate may refuse attaching, detaching, each insert, each delete and drawing; a newline typed
// into the field ends the input (the field detaches unless the delegate refuses the newline).
#pragma once

#include <string>

#include "engine/input/InputMethodDelegate.h"
#include "engine/scene/LabelTTF.h"

namespace engine {

class TextFieldTTF;

// Answers true to refuse. Not retained by the field.
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() {}
    virtual bool onTextFieldAttachWithIME(TextFieldTTF* sender) { return false; }
    virtual bool onTextFieldDetachWithIME(TextFieldTTF* sender) { return false; }
    // `text` holds `length` bytes (a newline arrives alone, as "\n").
    virtual bool onTextFieldInsertText(TextFieldTTF* sender, const char* text, int length) { return false; }
    // `deletedText` is the last character's bytes (`length` of them).
    virtual bool onTextFieldDeleteBackward(TextFieldTTF* sender, const char* deletedText, int length) {
        return false;
    }
    virtual bool onDraw(TextFieldTTF* sender) { return false; }
};

class TextFieldTTF : public LabelTTF, public InputMethodDelegate {
public:
    // Autoreleased fields; null when no font opens.
    static TextFieldTTF* textFieldWithPlaceHolder(const std::string& placeholder, const std::string& fontName,
                                                  float fontSize);
    static TextFieldTTF* textFieldWithPlaceHolder(const std::string& placeholder, const Size& dimensions,
                                                  TextHAlignment alignment, const std::string& fontName,
                                                  float fontSize);
    TextFieldTTF();
    ~TextFieldTTF() override;

    void setDelegate(TextFieldDelegate* delegate) { m_delegate = delegate; }
    TextFieldDelegate* getDelegate() const { return m_delegate; }

    // The typed text (not the placeholder). Setting it replaces the text.
    void setString(const std::string& text) override;
    const std::string& getString() const override { return m_inputText; }
    // Characters (UTF-8 code points) in the text.
    int getCharCount() const { return m_charCount; }

    void setPlaceHolder(const std::string& placeholder);
    const std::string& getPlaceHolder() const { return m_placeholder; }
    // Colour the placeholder is drawn in (grey by default); the node's opacity applies.
    void setColorSpaceHolder(const Color3B& color) { m_placeholderColor = color; }
    const Color3B& getColorSpaceHolder() const { return m_placeholderColor; }
    bool isShowingPlaceHolder() const { return m_inputText.empty(); }

    // Input method side.
    bool attachWithIME() override;
    bool detachWithIME() override;
    bool canAttachWithIME() override;
    bool canDetachWithIME() override;
    void insertText(const char* text, size_t len) override;
    void deleteBackward() override;
    const char* getContentText() override { return m_inputText.c_str(); }
    // True while attached to the input method.
    bool isAttachedWithIME() const;

    void draw(Renderer* renderer, const AffineTransform& nodeToWorld) override;

protected:
    std::string displayedText() const override { return m_inputText.empty() ? m_placeholder : m_inputText; }

private:
    TextFieldDelegate* m_delegate = nullptr;
    std::string m_inputText;
    std::string m_placeholder;
    int m_charCount = 0;
    Color3B m_placeholderColor{127, 127, 127};
};

}  // namespace engine
