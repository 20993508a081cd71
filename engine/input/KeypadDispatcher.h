// Hands the back and menu keys to every registered keypad delegate, in registration order.
// Registrations made during a dispatch take effect when it ends; a delegate removed during a
// dispatch is not called afterwards. Owned by the director. Main thread only.
#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class KeypadDelegate;
class Ref;

enum class KeypadKey { Back, Menu };

class KeypadDispatcher {
public:
    KeypadDispatcher() = default;
    ~KeypadDispatcher();
    KeypadDispatcher(const KeypadDispatcher&) = delete;
    KeypadDispatcher& operator=(const KeypadDispatcher&) = delete;

    // Registers a delegate once (a second add is ignored).
    void addDelegate(KeypadDelegate* delegate);
    void removeDelegate(KeypadDelegate* delegate);
    void removeAllDelegates();
    // Calls keyBackClicked / keyMenuClicked on every delegate. True when some delegate got it.
    bool dispatchKeypad(KeypadKey key);
    size_t delegateCount() const;

private:
    struct Entry {
        KeypadDelegate* delegate;
        Ref* retained;
        bool removed;
    };
    void applyPending();

    std::vector<Entry> m_entries;
    std::vector<KeypadDelegate*> m_pendingAdds;
    bool m_dispatching = false;
};

}  // namespace engine
