// What receives text from the input method (the soft keyboard): a text field attaches itself to the
// input-method dispatcher to get typed text and backspaces. A delegate detaches itself when
// destroyed.
#pragma once

#include <cstddef>

#include "engine/math/Rect.h"

namespace engine {

// Keyboard geometry for the show/hide notifications (scene space), and the animation duration.
struct KeyboardNotificationInfo {
    Rect begin;
    Rect end;
    float duration = 0;
};

class InputMethodDelegate {
public:
    InputMethodDelegate() = default;
    virtual ~InputMethodDelegate();
    InputMethodDelegate(const InputMethodDelegate&) = delete;
    InputMethodDelegate& operator=(const InputMethodDelegate&) = delete;

    // Asks the dispatcher to make this the delegate that receives text (opens the keyboard).
    virtual bool attachWithIME();
    // Asks the dispatcher to stop sending text here (closes the keyboard).
    virtual bool detachWithIME();

    // Whether this delegate agrees to be attached / detached now.
    virtual bool canAttachWithIME() { return true; }
    virtual bool canDetachWithIME() { return true; }
    // Told after the dispatcher attached / detached it.
    virtual void didAttachWithIME() {}
    virtual void didDetachWithIME() {}

    // Typed text (UTF-8, `len` bytes, not NUL-terminated necessarily).
    virtual void insertText(const char* text, size_t len) {}
    virtual void deleteBackward() {}
    // The current text (UTF-8, never null).
    virtual const char* getContentText() { return ""; }

    virtual void keyboardWillShow(KeyboardNotificationInfo& info) {}
    virtual void keyboardDidShow(KeyboardNotificationInfo& info) {}
    virtual void keyboardWillHide(KeyboardNotificationInfo& info) {}
    virtual void keyboardDidHide(KeyboardNotificationInfo& info) {}
};

}  // namespace engine
