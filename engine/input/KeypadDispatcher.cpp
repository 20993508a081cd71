// Keypad dispatch to every delegate; changes during a dispatch are applied when it ends.
#include "engine/input/KeypadDispatcher.h"

#include <algorithm>

#include "engine/base/Ref.h"
#include "engine/input/KeypadDelegate.h"

namespace engine {

// Keeps the registered key delegates in a list and calls each live one when a key comes in. While
// m_dispatching is set the list keeps its shape: adds wait in m_pendingAdds and removals only flag
// their entry, so the index walk in dispatchKeypad stays valid. applyPending then brings the list
// up to date. The destructor clears the flag first, because otherwise removeAllDelegates would
// only mark the entries and release nothing.
KeypadDispatcher::~KeypadDispatcher() {
    m_dispatching = false;
    removeAllDelegates();
}

void KeypadDispatcher::addDelegate(KeypadDelegate* delegate) {
    if (!delegate) return;
    if (m_dispatching) {
        m_pendingAdds.push_back(delegate);
        return;
    }
    for (const Entry& e : m_entries) {
        if (e.delegate == delegate) return;
    }
    Ref* ref = dynamic_cast<Ref*>(delegate);
    if (ref) ref->retain();
    m_entries.push_back({delegate, ref, false});
}

void KeypadDispatcher::removeDelegate(KeypadDelegate* delegate) {
    if (!delegate) return;
    m_pendingAdds.erase(std::remove(m_pendingAdds.begin(), m_pendingAdds.end(), delegate),
                        m_pendingAdds.end());
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].delegate != delegate) continue;
        if (m_dispatching) {
            m_entries[i].removed = true;
            return;
        }
        // The entry leaves the list before the release: the release may destroy the delegate, and
        // a destructor that calls removeDelegate again must find nothing here.
        Ref* ref = m_entries[i].retained;
        m_entries.erase(m_entries.begin() + static_cast<long>(i));
        if (ref) ref->release();
        return;
    }
}

void KeypadDispatcher::removeAllDelegates() {
    m_pendingAdds.clear();
    if (m_dispatching) {
        for (Entry& e : m_entries) e.removed = true;
        return;
    }
    // Swapped out so that a delegate destroyed by its release meets an empty list if it calls
    // back.
    std::vector<Entry> entries;
    entries.swap(m_entries);
    for (Entry& e : entries) {
        if (e.retained) e.retained->release();
    }
}

bool KeypadDispatcher::dispatchKeypad(KeypadKey key) {
    if (m_dispatching) return false;  // a key handler that sends a key would loop
    m_dispatching = true;
    bool handled = false;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].removed) continue;
        // The callbacks return nothing, so being called counts as handling the key.
        handled = true;
        if (key == KeypadKey::Back) {
            m_entries[i].delegate->keyBackClicked();
        } else {
            m_entries[i].delegate->keyMenuClicked();
        }
    }
    m_dispatching = false;
    applyPending();
    return handled;
}

void KeypadDispatcher::applyPending() {
    std::vector<Ref*> toRelease;
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it->removed) {
            if (it->retained) toRelease.push_back(it->retained);
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
    std::vector<KeypadDelegate*> adds;
    adds.swap(m_pendingAdds);
    for (KeypadDelegate* d : adds) addDelegate(d);
    // Released after the adds: a delegate removed and added again in one dispatch is retained by
    // its new entry before the old reference goes.
    for (Ref* ref : toRelease) ref->release();
}

size_t KeypadDispatcher::delegateCount() const {
    return static_cast<size_t>(
        std::count_if(m_entries.begin(), m_entries.end(), [](const Entry& e) { return !e.removed; }));
}

}  // namespace engine
