// CMyTouchScriptHandlerEntry: a script handler entry for a touch handler, carrying the three touch
// registration values the scripts gave (kept for them; the window system never consults them).
#pragma once

#include "GameClient/ui/CMyScriptHandlerEntry.h"

class CMyTouchScriptHandlerEntry : public CMyScriptHandlerEntry {
public:
    // A new autoreleased entry, numbered like any entry, initialised with the three values.
    static CMyTouchScriptHandlerEntry* create(int handler, bool isMultiTouches, int priority,
                                              bool swallowsTouches);
    // Stores the three values; always true.
    bool init(bool isMultiTouches, int priority, bool swallowsTouches);

    bool isMultiTouches() const { return m_bIsMultiTouches; }
    int getPriority() const { return m_nPriority; }
    bool getSwallowsTouches() const { return m_bSwallowsTouches; }

private:
    explicit CMyTouchScriptHandlerEntry(int handler) : CMyScriptHandlerEntry(handler) {}

    bool m_bIsMultiTouches = false;
    int32_t m_nPriority = 0;
    bool m_bSwallowsTouches = false;
};
