// Script handler entries: numbering and release of the script function.
#include "GameClient/ui/CMyScriptHandlerEntry.h"

#include "engine/base/ScriptSupport.h"

namespace {
// The process-wide entry counter; entries are numbered from 1. Main thread only.
int32_t newEntryId = 0;
}  // namespace

CMyScriptHandlerEntry::CMyScriptHandlerEntry(int handler) : m_nHandler(handler), m_nEntryId(++newEntryId) {}

CMyScriptHandlerEntry* CMyScriptHandlerEntry::create(int handler) {
    auto* entry = new CMyScriptHandlerEntry(handler);
    entry->autorelease();
    return entry;
}

CMyScriptHandlerEntry::~CMyScriptHandlerEntry() {
    if (m_nHandler == 0) return;
    if (engine::ScriptEngineProtocol* scripts = engine::ScriptEngineManager::instance().getScriptEngine())
        scripts->removeScriptHandler(m_nHandler);
}
