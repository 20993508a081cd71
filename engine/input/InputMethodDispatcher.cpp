// The one attached input-method delegate, and the keyboard hook.
#include "engine/input/InputMethodDispatcher.h"

#include "engine/base/Log.h"
#include "engine/input/InputMethodDelegate.h"

namespace engine {

InputMethodDispatcher& InputMethodDispatcher::instance() {
    static InputMethodDispatcher dispatcher;
    return dispatcher;
}

bool InputMethodDispatcher::attachDelegateWithIME(InputMethodDelegate* delegate) {
    if (!delegate) return false;
    // Attaching the current delegate again asks for no consent and sends no callback; it only
    // requests the keyboard once more.
    if (delegate == m_current) {
        if (m_keyboardHook) m_keyboardHook(true);
        return true;
    }
    // The newcomer is asked first, so its refusal leaves the current delegate attached and
    // undisturbed.
    if (!delegate->canAttachWithIME()) return false;
    if (m_current) {
        if (!m_current->canDetachWithIME()) return false;
        InputMethodDelegate* previous = m_current;
        // Cleared before the callback, so a detach call made inside it returns false instead of
        // recursing. The hook gets no false here: switching from one field to another keeps the
        // keyboard open.
        m_current = nullptr;
        previous->didDetachWithIME();
    }
    m_current = delegate;
    delegate->didAttachWithIME();
    if (m_keyboardHook) m_keyboardHook(true);
    return true;
}

bool InputMethodDispatcher::detachDelegateWithIME(InputMethodDelegate* delegate) {
    // A delegate that is not current cannot close the keyboard another one is using.
    if (!delegate || delegate != m_current) return false;
    if (!delegate->canDetachWithIME()) return false;
    m_current = nullptr;
    delegate->didDetachWithIME();
    if (m_keyboardHook) m_keyboardHook(false);
    return true;
}

// Reached from the delegate's base destructor, when its overrides are gone, so it neither asks for
// consent nor calls didDetachWithIME(). Clearing the pointer keeps later dispatches off the
// destroyed object.
void InputMethodDispatcher::removeDelegate(InputMethodDelegate* delegate) {
    if (delegate && delegate == m_current) {
        m_current = nullptr;
        if (m_keyboardHook) m_keyboardHook(false);
    }
}

void InputMethodDispatcher::dispatchInsertText(const char* text, size_t len) {
    if (!m_current || !text || len == 0) return;
    m_current->insertText(text, len);
}

void InputMethodDispatcher::dispatchDeleteBackward() {
    if (m_current) m_current->deleteBackward();
}

const char* InputMethodDispatcher::getContentText() {
    if (!m_current) return "";
    const char* text = m_current->getContentText();
    // An override may return null; callers still get a valid string.
    return text ? text : "";
}

void InputMethodDispatcher::dispatchKeyboardWillShow(KeyboardNotificationInfo& info) {
    if (m_current) m_current->keyboardWillShow(info);
}

void InputMethodDispatcher::dispatchKeyboardDidShow(KeyboardNotificationInfo& info) {
    if (m_current) m_current->keyboardDidShow(info);
}

// A detach clears the delegate before the hook closes the keyboard, so hide notices dispatched
// after that reach nobody unless another delegate has attached.
void InputMethodDispatcher::dispatchKeyboardWillHide(KeyboardNotificationInfo& info) {
    if (m_current) m_current->keyboardWillHide(info);
}

void InputMethodDispatcher::dispatchKeyboardDidHide(KeyboardNotificationInfo& info) {
    if (m_current) m_current->keyboardDidHide(info);
}

}  // namespace engine
