// tolua++'s collector table (ToluaCollector.h).
#include "engine/script/ToluaCollector.h"

#include <lua.hpp>

namespace engine {

// Erases the object's entry by a raw store of nil under its address, so no metamethod runs.
void dropCollectorClaim(lua_State* L, void* obj) {
    // Three slots cover the deepest point below: table, key and nil.
    if (!obj || !lua_checkstack(L, 3)) return;
    lua_pushstring(L, "tolua_gc");
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1)) {
        lua_pushlightuserdata(L, obj);
        lua_pushnil(L);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
}

}  // namespace engine
