// Touch script handler entries.
#include "GameClient/ui/CMyTouchScriptHandlerEntry.h"

// Builds a touch entry in two steps: the base constructor takes the next entry number, then init
// stores the registration values. The entry is autoreleased, so a caller that keeps it must retain
// it.
CMyTouchScriptHandlerEntry* CMyTouchScriptHandlerEntry::create(int handler, bool isMultiTouches, int priority,
                                                               bool swallowsTouches) {
    auto* entry = new CMyTouchScriptHandlerEntry(handler);
    entry->init(isMultiTouches, priority, swallowsTouches);
    entry->autorelease();
    return entry;
}

bool CMyTouchScriptHandlerEntry::init(bool isMultiTouches, int priority, bool swallowsTouches) {
    m_bIsMultiTouches = isMultiTouches;
    m_nPriority = priority;
    m_bSwallowsTouches = swallowsTouches;
    return true;
}
