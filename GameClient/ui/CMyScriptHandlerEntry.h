// CMyScriptHandlerEntry: a reference-counted holder of one script function reference. Entries are
// numbered from a process-wide counter (the first entry is 1); destroying an entry releases the
// function from the script engine.
#pragma once

#include <cstdint>

#include "engine/base/Ref.h"

class CMyScriptHandlerEntry : public engine::Ref {
public:
    // A new autoreleased entry holding `handler` (a script function reference; 0 = none).
    static CMyScriptHandlerEntry* create(int handler);
    // Releases the function from the script engine, when one exists.
    ~CMyScriptHandlerEntry() override;

    int getHandler() const { return m_nHandler; }
    int getEntryId() const { return m_nEntryId; }

protected:
    explicit CMyScriptHandlerEntry(int handler);

    int32_t m_nHandler;
    int32_t m_nEntryId;
};
