// The pieces of ToluaSupport.h that are not templates: tracked pushes, the bound-call brackets
// with the pending script assertion, and the table of script type names by C++ type.
#include "engine/script/ToluaSupport.h"

#include <cstdlib>
#include <unordered_set>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/ScriptObjects.h"
#include "engine/script/LuaStack.h"
#include "engine/script/ScriptCallState.h"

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

int toluaIsText(lua_State* L, int lo, int def, tolua_Error* err) {
    if (def && lua_gettop(L) < std::abs(lo)) return 1;
    if (lua_type(L, lo) == LUA_TSTRING || lua_type(L, lo) == LUA_TNUMBER) return 1;
    err->index = lo;
    err->array = 0;
    err->type = "string";
    return 0;
}

void pushScriptObject(lua_State* L, void* object, const char* type) {
    if (!object) {
        lua_pushnil(L);
        return;
    }
    markScriptObject(object, type);
    tolua_pushusertype(L, object, type);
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
    int top = lua_gettop(L);
    tolua_pushusertype(L, object, type);
    // tolua++ pushes nothing for a type it does not know; keep the stack balanced.
    if (lua_gettop(L) == top) {
        ENGINE_LOGE(kTag, "push: script type '%s' is not registered", type);
        lua_pushnil(L);
    }
}

void scriptCallBegin() {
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
    for (const char* name : {"tolua_ubox", "tolua_gc"}) {
        lua_pushstring(L, name);
        lua_rawget(L, LUA_REGISTRYINDEX);
        drop(-1);
        lua_settop(L, top);
    }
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
