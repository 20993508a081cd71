// The pieces of ToluaSupport.h that are not templates: tracked pushes, the bound-call brackets
// with the pending script assertion, and the table of script type names by C++ type.
#include "engine/script/ToluaSupport.h"

#include <cstdlib>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/ScriptObjects.h"
#include "engine/script/LuaStack.h"
#include "engine/script/ScriptCallState.h"
#include "engine/script/ToluaCollector.h"

namespace engine {
namespace {

const char* const kTag = "lua";

struct ScriptType {
    const std::type_info* type;
    const char* name;
};

// Filled during static initialisation by every generated package, read on the main thread.
std::vector<ScriptType>& scriptTypes() {
    static std::vector<ScriptType> types;
    return types;
}

std::unordered_set<const void*>& unownedObjects() {
    static auto* objects = new std::unordered_set<const void*>();
    return *objects;
}

}  // namespace

namespace {
// Two caches keyed by the address of the generated code's type name (a literal), so that the
// commonest checks and pushes hash a pointer instead of a name:
//  * a class table's entry under that address is true when its objects are of that type (its
//    own class or one derived from it, as tolua++ has answered once: the classes' bases do not
//    change once registered);
//  * the registry's entry under that address is the type's value table (tolua++'s "tolua_ubox":
//    pointer -> the object's one script value), the class's own or else the registry's.

// With a value's metatable on top: true when tolua++ has said its objects are `type`s.
bool knownAs(lua_State* L, const char* type) {
    lua_pushlightuserdata(L, const_cast<char*>(type));
    lua_rawget(L, -2);
    const bool known = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
    return known;
}

// Remembers that objects of the class of the userdata at `index` are `type`s.
void rememberAs(lua_State* L, int index, const char* type) {
    if (lua_type(L, index) != LUA_TUSERDATA || !lua_getmetatable(L, index)) return;
    lua_pushlightuserdata(L, const_cast<char*>(type));
    lua_pushboolean(L, 1);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

// Pushes the value table of `type` and returns true; false with nothing pushed when the type is
// not bound or tolua++ keeps none.
bool pushValueTable(lua_State* L, const char* type) {
    lua_pushlightuserdata(L, const_cast<char*>(type));
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1)) return true;
    lua_pop(L, 1);
    lua_getfield(L, LUA_REGISTRYINDEX, type);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    lua_pushliteral(L, "tolua_ubox");
    lua_rawget(L, -2);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_pushliteral(L, "tolua_ubox");
        lua_rawget(L, LUA_REGISTRYINDEX);
        if (!lua_istable(L, -1)) {
            lua_pop(L, 2);
            return false;
        }
    }
    lua_remove(L, -2);
    lua_pushlightuserdata(L, const_cast<char*>(type));
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
    return true;
}

// tolua++'s push of a typed pointer, with its common case first: the object already has a script
// value whose class is this type or one derived from it, which tolua++ would leave as it is. A new
// value, a value to specialise to this type and an unbound type go to tolua_pushusertype. False
// when nothing was pushed (the type is not bound).
bool pushTyped(lua_State* L, void* object, const char* type) {
    if (pushValueTable(L, type)) {
        lua_pushlightuserdata(L, object);
        lua_rawget(L, -2);
        // values value [value's metatable]
        if (lua_getmetatable(L, -1)) {
            const bool known = knownAs(L, type);
            lua_pop(L, 1);
            if (known) {
                lua_remove(L, -2);
                return true;
            }
        }
        lua_pop(L, 2);
    }
    const int top = lua_gettop(L);
    tolua_pushusertype(L, object, type);
    if (lua_gettop(L) == top) return false;
    // Whether kept or given this type's class, the value's class is now this type's or derived.
    rememberAs(L, -1, type);
    return true;
}
}  // namespace

int toluaIsUserType(lua_State* L, int lo, const char* type, int def, tolua_Error* err) {
    if (lua_type(L, lo) == LUA_TUSERDATA && lua_getmetatable(L, lo)) {
        const bool known = knownAs(L, type);
        lua_pop(L, 1);
        if (known) return 1;
    }
    if (!(::tolua_isusertype)(L, lo, type, def, err)) return 0;
    rememberAs(L, lo, type);
    return 1;
}

namespace {
// Registry tables of the method look-up (below): class table -> its __index C function, and
// class table -> true once an object of that class (or of a base) has had per-object fields.
const char* const kSlowIndexKey = "engine.classIndex";
const char* const kPeeredKey = "engine.peeredClasses";

// True for the name of a method or value; tolua++'s own entries (".call", ".get", "__gc", ...)
// stay each class's and are left to its event.
bool isMemberName(lua_State* L, int index) {
    size_t length = 0;
    const char* key = lua_type(L, index) == LUA_TSTRING ? lua_tolstring(L, index, &length) : nullptr;
    return key && length > 0 && key[0] != '.' && !(length > 1 && key[0] == '_' && key[1] == '_');
}

// Pushes what the class table at `from`, or the nearest of its bases, holds under the key at
// index 2 and returns true; pushes nothing and returns false when none holds it. Each class
// table's metatable is its base's table.
bool findInClassChain(lua_State* L, int from) {
    lua_pushvalue(L, from);
    for (int depth = 0; depth < 64; ++depth) {
        lua_pushvalue(L, 2);
        lua_rawget(L, -2);
        if (!lua_isnil(L, -1)) {
            lua_remove(L, -2);
            return true;
        }
        lua_pop(L, 1);
        if (!lua_getmetatable(L, -1)) break;
        lua_remove(L, -2);
    }
    lua_pop(L, 1);
    return false;
}

// A class table's __index when its objects may have per-object fields or variables: the object's
// own fields first (tolua++ keeps them in a peer table, the userdata's environment, which is the
// registry while there are none), then the nearest class table up the chain of bases that holds
// the name, as tolua++'s event would find it, but with plain table look-ups; anything else goes to
// that event (upvalue 1), so variables are unchanged. Class tables come here too: an object of a
// class that finds its methods through class tables alone passes a miss on to its base's
// __index, and must still find what the bases above hold (scripts' methods and replacements
// included, since no class holds copies of its bases' entries).
int classIndex(lua_State* L) {
    lua_settop(L, 2);
    const int type = lua_type(L, 1);
    const bool member = isMemberName(L, 2);
    if (type == LUA_TUSERDATA) {
        lua_getfenv(L, 1);
        if (!lua_rawequal(L, -1, LUA_REGISTRYINDEX)) {
            // The object's own fields first, as tolua++ reads them (its peer's metatable counts).
            lua_pushvalue(L, 2);
            lua_gettable(L, -2);
            if (!lua_isnil(L, -1)) return 1;
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
        if (member && lua_getmetatable(L, 1)) {
            if (findInClassChain(L, 3)) return 1;
            lua_pop(L, 1);
        }
    } else if (type == LUA_TTABLE && member && lua_getmetatable(L, 1)) {
        if (findInClassChain(L, 3)) return 1;
        lua_pop(L, 1);
    }
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_pushvalue(L, 1);
    lua_pushvalue(L, 2);
    lua_call(L, 2, 1);
    return 1;
}

int absIndex(lua_State* L, int index) {
    return index > 0 || index <= LUA_REGISTRYINDEX ? index : lua_gettop(L) + index + 1;
}

// Pushes registry[key], made an empty table first if need be.
void pushRegistryTable(lua_State* L, const char* key) {
    lua_getfield(L, LUA_REGISTRYINDEX, key);
    if (lua_istable(L, -1)) return;
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushvalue(L, -1);
    lua_setfield(L, LUA_REGISTRYINDEX, key);
}

// True when the value at `index` is in the registry table `key`.
bool inRegistryTable(lua_State* L, const char* key, int index) {
    index = absIndex(L, index);
    lua_getfield(L, LUA_REGISTRYINDEX, key);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    lua_pushvalue(L, index);
    lua_rawget(L, -2);
    const bool found = !lua_isnil(L, -1);
    lua_pop(L, 2);
    return found;
}

// Sets the __index of the class table at `index`: the table itself (`fast`) or its C function.
// The fast form lets the interpreter find a method with no C call: a miss goes on to the base's
// class table the same way, and ends in tolua++'s event at the common class. It sees no
// per-object fields and no variables, so it is only used for classes with neither.
void setClassIndex(lua_State* L, int index, bool fast) {
    index = absIndex(L, index);
    if (fast) {
        lua_pushvalue(L, index);
    } else {
        lua_getfield(L, LUA_REGISTRYINDEX, kSlowIndexKey);
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            return;
        }
        lua_pushvalue(L, index);
        lua_rawget(L, -2);
        lua_remove(L, -2);
        if (!lua_isfunction(L, -1)) {
            lua_pop(L, 1);
            return;
        }
    }
    lua_pushliteral(L, "__index");
    lua_insert(L, -2);
    lua_rawset(L, index);
}

bool hasVariables(lua_State* L, int index) {
    for (const char* name : {".get", ".geti"}) {
        lua_pushstring(L, name);
        lua_rawget(L, index);
        bool present = lua_isfunction(L, -1);
        if (lua_istable(L, -1)) {
            lua_pushnil(L);
            present = lua_next(L, -2) != 0;
            if (present) lua_pop(L, 2);
        }
        lua_pop(L, 1);
        if (present) return true;
    }
    return false;
}

// True when some class table from the one at `index` up its chain of bases is in the registry
// table `key` (or, for a null key, has variables).
bool chainHas(lua_State* L, int index, const char* key) {
    const int top = lua_gettop(L);
    lua_pushvalue(L, index);
    bool found = false;
    for (int depth = 0; !found && depth < 64; ++depth) {
        found = key ? inRegistryTable(L, key, -1) : hasVariables(L, lua_gettop(L));
        if (!lua_getmetatable(L, -1)) break;
        lua_remove(L, -2);
    }
    lua_settop(L, top);
    return found;
}

// Called when the value at `index` may have been given per-object fields (or moved to another
// class with them): its class, and every class derived from it (a push may give the value a more
// derived class), go back to the C function, which looks at those fields first.
void notePerObjectFields(lua_State* L, int index) {
    if (lua_type(L, index) != LUA_TUSERDATA) return;
    index = absIndex(L, index);
    lua_getfenv(L, index);
    const bool noFields = lua_rawequal(L, -1, LUA_REGISTRYINDEX) != 0;
    lua_pop(L, 1);
    if (noFields || !lua_getmetatable(L, index)) return;
    const int mt = lua_gettop(L);
    if (inRegistryTable(L, kPeeredKey, mt)) {
        lua_pop(L, 1);
        return;
    }
    pushRegistryTable(L, kPeeredKey);
    lua_pushvalue(L, mt);
    lua_pushboolean(L, 1);
    lua_rawset(L, -3);
    lua_getfield(L, LUA_REGISTRYINDEX, kSlowIndexKey);
    if (lua_istable(L, -1)) {
        const int peered = mt + 1;
        const int classes = lua_gettop(L);
        lua_pushnil(L);
        while (lua_next(L, classes)) {
            lua_pop(L, 1);
            if (chainHas(L, -1, kPeeredKey)) {
                setClassIndex(L, -1, false);
                // Noted too, so that a field on one of its objects needs no walk of its own.
                lua_pushvalue(L, -1);
                lua_pushboolean(L, 1);
                lua_rawset(L, peered);
            }
        }
    }
    lua_settop(L, mt - 1);
}

// tolua.setpeer and tolua.cast, with the object's class noted afterwards (upvalue 1: tolua++'s).
int setPeerNoted(lua_State* L) {
    lua_settop(L, 2);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_pushvalue(L, 1);
    lua_pushvalue(L, 2);
    lua_call(L, 2, 0);
    notePerObjectFields(L, 1);
    return 0;
}
int castNoted(lua_State* L) {
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, 1);
    notePerObjectFields(L, -1);
    return 1;
}

void wrapToluaFunction(lua_State* L, const char* name, lua_CFunction wrapper) {
    lua_getglobal(L, "tolua");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    lua_getfield(L, -1, name);
    if (lua_iscfunction(L, -1) && lua_tocfunction(L, -1) != wrapper) {
        lua_pushcclosure(L, wrapper, 1);
        lua_setfield(L, -2, name);
    } else {
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
}

// True when a bound class variable called `key` (at stack index 2) has a setter in the ".set" table
// of the class table at index 1 or of one of its bases.
bool hasClassVariable(lua_State* L) {
    const int top = lua_gettop(L);
    lua_pushvalue(L, 1);
    bool found = false;
    for (int depth = 0; !found && lua_istable(L, -1) && depth < 64; ++depth) {
        lua_pushstring(L, ".set");
        lua_rawget(L, -2);
        if (lua_istable(L, -1)) {
            lua_pushvalue(L, 2);
            lua_rawget(L, -2);
            found = !lua_isnil(L, -1);
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
        if (!lua_getmetatable(L, -1)) break;
        lua_remove(L, -2);
    }
    lua_settop(L, top);
    return found;
}

// A class table's __newindex: a script defining a function or a value on a class table itself
// (function Node:helper() ... end) stores it there, as on any table; tolua++'s own event (upvalue
// 1), which recursed without end for a table two levels below Ref, keeps instances' fields and
// bound class variables.
int classNewIndex(lua_State* L) {
    if (lua_type(L, 1) == LUA_TTABLE && !hasClassVariable(L)) {
        lua_settop(L, 3);
        lua_rawset(L, 1);
        return 0;
    }
    lua_settop(L, 3);
    lua_pushvalue(L, 1);
    lua_insert(L, 1);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 2);
    lua_call(L, 3, 0);
    notePerObjectFields(L, 1);
    return 0;
}
}  // namespace

void prepareScriptClasses(lua_State* L) {
    const int top = lua_gettop(L);
    // The class tables: registry[name] = table with registry[table] = name. They are listed in a
    // table of their own: nothing may be added to the registry while it is walked (a new key can
    // make the walk skip entries, and so leave classes out).
    lua_newtable(L);
    const int list = lua_gettop(L);
    int count = 0;
    lua_pushnil(L);
    while (lua_next(L, LUA_REGISTRYINDEX)) {
        if (lua_type(L, -2) == LUA_TSTRING && lua_istable(L, -1)) {
            lua_pushvalue(L, -1);
            lua_rawget(L, LUA_REGISTRYINDEX);
            const bool isClass = lua_rawequal(L, -1, -3) != 0;
            lua_pop(L, 1);
            if (isClass) {
                lua_pushvalue(L, -1);
                lua_rawseti(L, list, ++count);
            }
        }
        lua_pop(L, 1);
    }
    pushRegistryTable(L, kSlowIndexKey);
    const int slowIndex = lua_gettop(L);
    for (int n = 1; n <= count; ++n) {
        lua_rawgeti(L, list, n);
        const int own = lua_gettop(L);
        lua_getfield(L, own, "__index");
        if (lua_iscfunction(L, -1) && lua_tocfunction(L, -1) != classIndex) {
            lua_pushcclosure(L, classIndex, 1);
            lua_pushvalue(L, own);
            lua_pushvalue(L, -2);
            lua_rawset(L, slowIndex);
            lua_setfield(L, own, "__index");
        } else {
            lua_pop(L, 1);
        }
        lua_getfield(L, own, "__newindex");
        if (lua_iscfunction(L, -1) && lua_tocfunction(L, -1) != classNewIndex) {
            lua_pushcclosure(L, classNewIndex, 1);
            lua_setfield(L, own, "__newindex");
        } else {
            lua_pop(L, 1);
        }
        lua_settop(L, slowIndex);
    }
    // Which classes look up methods with no C call: those whose objects can have no variables
    // (none in the class or its bases) and have had no per-object fields, and whose direct derived
    // classes have no variables either (a derived class table's own look-ups go through its
    // base's __index; tolua++'s event finds class variables there). The common class stays as it
    // is: every miss ends in it.
    lua_newtable(L);
    const int blocked = lua_gettop(L);
    for (int n = 1; n <= count; ++n) {
        lua_rawgeti(L, list, n);
        if (hasVariables(L, lua_gettop(L)) && lua_getmetatable(L, -1)) {
            lua_pushboolean(L, 1);
            lua_rawset(L, blocked);
        }
        lua_settop(L, blocked);
    }
    lua_getfield(L, LUA_REGISTRYINDEX, "tolua_commonclass");
    const int common = lua_gettop(L);
    for (int n = 1; n <= count; ++n) {
        lua_rawgeti(L, list, n);
        const int own = lua_gettop(L);
        lua_pushvalue(L, own);
        lua_rawget(L, slowIndex);
        const bool ours = lua_isfunction(L, -1);
        lua_pushvalue(L, own);
        lua_rawget(L, blocked);
        const bool isBlocked = !lua_isnil(L, -1);
        lua_settop(L, own);
        if (ours && !lua_rawequal(L, own, common)) {
            setClassIndex(L, own, !isBlocked && !chainHas(L, own, nullptr) && !chainHas(L, own, kPeeredKey));
        }
        lua_settop(L, common);
    }
    wrapToluaFunction(L, "setpeer", setPeerNoted);
    wrapToluaFunction(L, "cast", castNoted);
    lua_settop(L, top);
}

int toluaIsText(lua_State* L, int lo, int def, tolua_Error* err) {
    if (def && lua_gettop(L) < std::abs(lo)) return 1;
    if (lua_type(L, lo) == LUA_TSTRING || lua_type(L, lo) == LUA_TNUMBER) return 1;
    err->index = lo;
    err->array = 0;
    err->type = "string";
    return 0;
}

void toluaError(lua_State* L, const char* message, tolua_Error* err) {
    if (message && std::strncmp(message, "invalid 'self'", 14) == 0 && lua_type(L, 1) == LUA_TUSERDATA) {
        lua_getfield(L, LUA_REGISTRYINDEX, kScriptDeathNotesKey);
        if (lua_istable(L, -1)) {
            lua_pushvalue(L, 1);
            lua_rawget(L, -2);
            if (lua_isstring(L, -1)) {
                // Formatted by luaL_error: a literal '%' in the note would be read as a format.
                const char* text = lua_pushfstring(L, "%s (%s)", message, lua_tostring(L, -1));
                (tolua_error)(L, text, err);
                return;
            }
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
    }
    (tolua_error)(L, message, err);
}

void pushScriptObject(lua_State* L, void* object, const char* type) {
    if (!object) {
        lua_pushnil(L);
        return;
    }
    markScriptObject(object, type);
    if (!pushTyped(L, object, type)) lua_pushnil(L);
}

void markScriptUnowned(const void* object) {
    if (object) unownedObjects().insert(object);
}

bool refuseUnownedDelete(const void* object) {
    if (!object || unownedObjects().count(object) == 0) return false;
    ENGINE_LOGW(kTag, "delete: the object belongs to the native side; not deleted");
    ScriptCallState::raiseLater("delete: this object is not owned by the scripts");
    return true;
}

int toluaIsScriptFunction(lua_State* L, int lo, const char* type, int def, tolua_Error* err) {
    if (def && lua_gettop(L) < std::abs(lo)) return 1;
    if (lua_isfunction(L, lo)) return 1;
    err->index = lo;
    err->array = 0;
    err->type = "function";
    return 0;
}

void* toluaToScriptFunction(lua_State* L, int lo, void* def) {
    // The generated code copies the value at once, so one slot per thread is enough.
    thread_local ScriptFunction t_function;
    t_function.index = lo > 0 || lo <= LUA_REGISTRYINDEX ? lo : lua_gettop(L) + lo + 1;
    return &t_function;
}

int registerScriptFunction(lua_State* L, ScriptFunction function) {
    LuaStack* stack = LuaStack::fromState(L);
    if (!stack) {
        ScriptCallState::raiseLater("script functions need the engine's script state");
        return 0;
    }
    return stack->registerHandler(function.index);
}

void pushScriptRef(lua_State* L, void* object, const char* type) {
    if (!object) {
        lua_pushnil(L);
        return;
    }
    static_cast<Ref*>(object)->setScriptTracked(true);
    // tolua++ pushes nothing for a type it does not know; keep the stack balanced.
    if (!pushTyped(L, object, type)) {
        ENGINE_LOGE(kTag, "push: script type '%s' is not registered", type);
        lua_pushnil(L);
    }
}

namespace {
// The state of each bound call in progress on this thread, by nesting depth, for the script
// locator: a call made from a coroutine inside another call must not leave the outer call pointing
// at the coroutine (which may be collected before the outer call logs).
constexpr int kTrackedDepths = 32;
thread_local lua_State* t_callStates[kTrackedDepths] = {};

std::string locateScript() {
    const int depth = ScriptCallState::depth();
    if (depth <= 0 || depth > kTrackedDepths) return std::string();
    lua_State* L = t_callStates[depth - 1];
    if (!L) return std::string();
    lua_Debug ar;
    // Level 0 is the bound C function; level 1 the script line that called it.
    for (int level = 1; level < 4; ++level) {
        if (!lua_getstack(L, level, &ar)) break;
        if (!lua_getinfo(L, "Sl", &ar)) break;
        if (ar.currentline > 0) return std::string(ar.short_src) + ":" + std::to_string(ar.currentline);
    }
    return std::string();
}
}  // namespace

void scriptCallBegin() {
    const int depth = ScriptCallState::depth();
    if (depth >= 0 && depth < kTrackedDepths) t_callStates[depth] = nullptr;
    ScriptCallState::enter();
}

void scriptCallBegin(lua_State* L) {
    static const bool installed = (setScriptLocator(&locateScript), true);
    (void)installed;
    const int depth = ScriptCallState::depth();
    if (depth >= 0 && depth < kTrackedDepths) t_callStates[depth] = L;
    ScriptCallState::enter();
}

void scriptCallEnd(lua_State* L) {
    if (ScriptCallState::leave()) {
        // Raised here, after the native call has returned: nothing with a destructor is alive in
        // this frame or in the generated caller's (its arguments are plain values).
        lua_pushstring(L, ScriptCallState::pendingMessage());
        ScriptCallState::clearPending();
        lua_error(L);
    }
}

void registerScriptType(const std::type_info& type, const char* name) {
    for (ScriptType& entry : scriptTypes()) {
        if (*entry.type == type) {
            entry.name = name;
            return;
        }
    }
    scriptTypes().push_back({&type, name});
}

const char* scriptTypeNameOf(const Ref* object) {
    if (!object) return nullptr;
    // Only when the most derived object starts at the Ref: the script value holds that address.
    if (dynamic_cast<const void*>(object) != static_cast<const void*>(object)) return nullptr;
    const std::type_info& type = typeid(*object);
    static const std::type_info* s_lastType = nullptr;
    static const char* s_lastName = nullptr;
    if (s_lastType == &type) return s_lastName;
    for (const ScriptType& entry : scriptTypes()) {
        if (*entry.type == type) {
            s_lastType = &type;
            s_lastName = entry.name;
            return entry.name;
        }
    }
    return nullptr;
}

void forgetDeletedSelf(lua_State* L, const void* object) {
    if (!object || !lua_isuserdata(L, 1) || lua_islightuserdata(L, 1)) return;
    void** value = static_cast<void**>(lua_touserdata(L, 1));
    if (*value != object) return;
    *value = nullptr;
    // Drop the address from the value tables (a later object at the same address gets a value of
    // its own) and from the collector's (it must not be deleted a second time).
    auto drop = [L, object](int table) {
        if (!lua_istable(L, table)) return;
        lua_pushlightuserdata(L, const_cast<void*>(object));
        lua_pushnil(L);
        lua_rawset(L, table < 0 ? table - 2 : table);
    };
    int top = lua_gettop(L);
    if (lua_getmetatable(L, 1)) {
        lua_pushstring(L, "tolua_ubox");
        lua_rawget(L, -2);
        drop(-1);
    }
    lua_settop(L, top);
    lua_pushstring(L, "tolua_ubox");
    lua_rawget(L, LUA_REGISTRYINDEX);
    drop(-1);
    lua_settop(L, top);
    dropCollectorClaim(L, const_cast<void*>(object));
}

void countNewScriptReference(Ref* object) {
    if (object->referenceCount() > AutoreleasePool::instance().countOf(object)) object->addScriptReference();
}

bool takeBackScriptReference(Ref* object) {
    // A reference whose release the pool already has pending is not the scripts' to give.
    if (object->scriptReferenceCount() == 0 ||
        object->referenceCount() <= AutoreleasePool::instance().countOf(object)) {
        return false;
    }
    return object->dropScriptReference();
}

void releaseScriptOwnedRef(Ref* object) {
    // Also reached from the collector of a new_local() object whose reference the script already
    // gave back: a log line, never a script error.
    if (!takeBackScriptReference(object)) {
        if (AutoreleasePool::instance().contains(object)) {
            ENGINE_LOGW(kTag, "delete: object %u is owned by the autorelease pool; not released",
                        object->objectId());
        } else {
            ENGINE_LOGW(kTag, "delete: the scripts hold no reference to object %u; not released",
                        object->objectId());
        }
        return;
    }
    object->release();
}

}  // namespace engine
