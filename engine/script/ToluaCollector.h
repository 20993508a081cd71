// tolua++'s collector table: the registry table "tolua_gc" maps each object that a script value
// owns (made with new_local() or the call form, or a value type returned by value) to its class,
// and collecting the value deletes the object. Used by the tolua++ helpers and the script forms.
#pragma once

struct lua_State;

namespace engine {

// Takes `obj` out of the collector's table of `L`: the object's lifetime is now owned elsewhere (an
// XML tree that took the node, or its owner, which already destroyed it), so collecting its old
// script value must not free it. Does nothing for an object the collector does not hold or a state
// tolua++ has not opened on; leaves the stack as it was.
void dropCollectorClaim(lua_State* L, void* obj);

}  // namespace engine
