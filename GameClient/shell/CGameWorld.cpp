// The game-object registry.
#include "GameClient/shell/CGameWorld.h"

#include <iterator>

// Keeps borrowed object pointers in a map sorted by identifier. Removal nulls the value and leaves
// the key, so indexes do not shift when objects are removed during an index walk, and AddThing can
// fill the same identifier again. Callers must expect null entries.
IThing* CGameWorld::GetThingByUID(uint64_t id) {
    auto it = m_things.find(id);
    return it == m_things.end() ? nullptr : it->second;
}

bool CGameWorld::AddThing(IThing* thing) {
    if (!thing) return false;
    uint64_t id = thing->GetUID();
    if (GetThingByUID(id)) return false;
    m_things[id] = thing;
    return true;
}

void CGameWorld::RemoveThing(IThing* thing) {
    if (thing) RemoveThing(thing->GetUID());
}

void CGameWorld::RemoveThing(uint64_t id) {
    auto it = m_things.find(id);
    if (it != m_things.end()) it->second = nullptr;
}

unsigned int CGameWorld::GetThingCount() {
    return static_cast<unsigned int>(m_things.size());
}

IThing* CGameWorld::GetThingByIndex(unsigned int index) {
    if (index >= GetThingCount()) return nullptr;
    return std::next(m_things.begin(), index)->second;
}
