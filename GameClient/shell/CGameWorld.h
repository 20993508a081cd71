// Registry of game objects by 64-bit identifier, in identifier order. Borrows the objects: it
// never deletes them. Removing an object clears its entry but keeps the key.
#pragma once

#include <cstdint>
#include <map>

#include "GameClient/shell/IThing.h"

class CGameWorld {
public:
    CGameWorld() = default;

    // The object registered under `id`, or null.
    virtual IThing* GetThingByUID(uint64_t id);
    // Registers `thing` under its identifier; false for null or when that id holds an object.
    virtual bool AddThing(IThing* thing);
    // Clears the entry of `thing`'s identifier (the key stays).
    virtual void RemoveThing(IThing* thing);
    virtual void RemoveThing(uint64_t id);
    // Number of keys, cleared entries included.
    virtual unsigned int GetThingCount();
    // The value of the index-th key (from 0), possibly null; null when out of range.
    virtual IThing* GetThingByIndex(unsigned int index);
    // Declared last: its slot follows the registry operations.
    virtual ~CGameWorld() = default;

private:
    std::map<uint64_t, IThing*> m_things;
};
