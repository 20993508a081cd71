// Routes input-method text to the one attached delegate and asks the platform (through the keyboard
// hook) to show or hide the soft keyboard. Delegates are not retained: a delegate detaches itself
// when destroyed. Main thread only.
#pragma once

#include <cstddef>
#include <functional>

namespace engine {

class InputMethodDelegate;
struct KeyboardNotificationInfo;

class InputMethodDispatcher {
public:
    static InputMethodDispatcher& instance();

    // Attaches `delegate` when it agrees (canAttachWithIME) and the current one, if any, agrees to
    // detach; the previous one is told didDetachWithIME, the new one didAttachWithIME, and the
    // keyboard opens. Attaching the attached delegate again only re-opens the keyboard. False when
    // refused or null.
    bool attachDelegateWithIME(InputMethodDelegate* delegate);
    // Detaches `delegate` when it is the attached one and agrees; the keyboard closes. False
    // otherwise.
    bool detachDelegateWithIME(InputMethodDelegate* delegate);
    // Forgets the delegate without asking it (used by its destructor).
    void removeDelegate(InputMethodDelegate* delegate);

    // Text from the platform, to the attached delegate (ignored without one or with no bytes).
    void dispatchInsertText(const char* text, size_t len);
    void dispatchDeleteBackward();
    // The attached delegate's text, "" without one.
    const char* getContentText();
    bool hasDelegate() const { return m_current != nullptr; }
    InputMethodDelegate* getAttachedDelegate() const { return m_current; }

    void dispatchKeyboardWillShow(KeyboardNotificationInfo& info);
    void dispatchKeyboardDidShow(KeyboardNotificationInfo& info);
    void dispatchKeyboardWillHide(KeyboardNotificationInfo& info);
    void dispatchKeyboardDidHide(KeyboardNotificationInfo& info);

    // Called with true to show the keyboard, false to hide it (the host or the Java side sets it).
    void setKeyboardHook(std::function<void(bool open)> hook) { m_keyboardHook = std::move(hook); }

private:
    InputMethodDelegate* m_current = nullptr;
    std::function<void(bool)> m_keyboardHook;
};

}  // namespace engine
