// The text field's input-method side: inserted and deleted text, placeholder and attach/detach.
#include "engine/scene/TextFieldTTF.h"

#include "engine/input/InputMethodDispatcher.h"
#include "engine/render/Renderer.h"
#include "engine/text/Utf8.h"

namespace engine {

TextFieldTTF* TextFieldTTF::textFieldWithPlaceHolder(const std::string& placeholder,
                                                     const std::string& fontName, float fontSize) {
    return textFieldWithPlaceHolder(placeholder, Size(), TextHAlignment::Left, fontName, fontSize);
}

TextFieldTTF* TextFieldTTF::textFieldWithPlaceHolder(const std::string& placeholder, const Size& dimensions,
                                                     TextHAlignment alignment, const std::string& fontName,
                                                     float fontSize) {
    // The placeholder is stored before init, so displayedText() can already return it if init asks
    // for the text to show. The field's own text starts empty.
    TextFieldTTF* field = new TextFieldTTF();
    field->m_placeholder = placeholder;
    if (!field->initWithString("", fontName, fontSize, dimensions, alignment, TextVAlignment::Top)) {
        // Not yet autoreleased at this point, so a failed field is deleted directly and the caller
        // gets null.
        delete field;
        return nullptr;
    }
    field->autorelease();
    return field;
}

TextFieldTTF::TextFieldTTF() = default;
TextFieldTTF::~TextFieldTTF() = default;

// Three values move together here: m_inputText, which getString() and displayedText() read, its
// character count, and the label's m_string. The count is in code points, so "né" (3 bytes) counts
// as 2. The delegate is not asked. Before init the values are only stored.
void TextFieldTTF::setString(const std::string& text) {
    m_inputText = text;
    m_charCount = static_cast<int>(utf8Length(text));
    m_string = text;
    if (m_initialised) refresh();
}

void TextFieldTTF::setPlaceHolder(const std::string& placeholder) {
    m_placeholder = placeholder;
    // With typed text present the placeholder is not displayed, so the label needs no refresh.
    if (m_initialised && m_inputText.empty()) refresh();
}

bool TextFieldTTF::attachWithIME() {
    return InputMethodDispatcher::instance().attachDelegateWithIME(this);
}

bool TextFieldTTF::detachWithIME() {
    return InputMethodDispatcher::instance().detachDelegateWithIME(this);
}

// The delegate answers true to refuse, hence the negation; without a delegate attaching is
// allowed.
bool TextFieldTTF::canAttachWithIME() {
    return !(m_delegate && m_delegate->onTextFieldAttachWithIME(this));
}

bool TextFieldTTF::canDetachWithIME() {
    return !(m_delegate && m_delegate->onTextFieldDetachWithIME(this));
}

bool TextFieldTTF::isAttachedWithIME() const {
    // The field has two base classes, so the comparison uses its InputMethodDelegate part, the
    // pointer type the dispatcher holds.
    return InputMethodDispatcher::instance().getAttachedDelegate() ==
           static_cast<const InputMethodDelegate*>(this);
}

// Reads exactly `len` bytes and keeps those before the first newline. For "ab\ncd" the delegate is
// offered "ab", then "\n" alone, and the field detaches; "cd" is dropped.
void TextFieldTTF::insertText(const char* text, size_t len) {
    if (!text) return;
    std::string insert(text, len);
    size_t newline = insert.find('\n');
    if (newline != std::string::npos) insert.erase(newline);
    if (!insert.empty()) {
        // The delegate is asked before the change, so getString() still returns the old text
        // during the call.
        if (m_delegate &&
            m_delegate->onTextFieldInsertText(this, insert.c_str(), static_cast<int>(insert.size()))) {
            return;
        }
        setString(m_inputText + insert);
    }
    if (newline == std::string::npos) return;
    if (m_delegate && m_delegate->onTextFieldInsertText(this, "\n", 1)) return;
    detachWithIME();
}

void TextFieldTTF::deleteBackward() {
    // Also keeps size() - 1 below from wrapping around on an empty text.
    if (m_inputText.empty()) return;
    // The last character starts at the last byte that is not a continuation byte.
    size_t start = utf8BoundaryAtOrBelow(m_inputText.data(), m_inputText.size(), m_inputText.size() - 1);
    // For "aé" (3 bytes) the search starts at index 2 and steps back to 1, so length is 2 and "a"
    // remains.
    size_t length = m_inputText.size() - start;
    if (m_delegate &&
        m_delegate->onTextFieldDeleteBackward(this, m_inputText.c_str() + start, static_cast<int>(length))) {
        return;
    }
    setString(m_inputText.substr(0, start));
}

void TextFieldTTF::draw(Renderer* renderer, const AffineTransform& nodeToWorld) {
    if (m_delegate && m_delegate->onDraw(this)) return;
    if (!m_inputText.empty()) {
        LabelTTF::draw(renderer, nodeToWorld);
        return;
    }
    // The placeholder takes its own colour.
    Color3B own = m_color;
    // The label draws with m_color, so the placeholder's colour is swapped in for this one call
    // and the field's own colour is put back afterwards.
    m_color = m_placeholderColor;
    LabelTTF::draw(renderer, nodeToWorld);
    m_color = own;
}

}  // namespace engine
