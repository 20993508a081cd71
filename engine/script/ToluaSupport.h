// Support for the C++ that tolua++ generates from the project's .pkg files; ToluaHooks.lua makes
// every generated file include this header. Other code uses LuaStack / LuaEngine instead.
//
// Reference-counted classes must have Ref as their first (primary) base, and their .pkg
// declarations must name their base (so their class tables chain up to Ref's): the generated code
// hands objects over as void*, that address is taken as the object's Ref, and a destroyed object
// is looked up in the value table Ref's class tables share.
#pragma once

#include <type_traits>
#include <typeinfo>

#include "engine/base/Ref.h"
#include "tolua++.h"

namespace engine {

// A Lua function argument of a bound call ("ScriptFunction" in .pkg files): the function's stack
// index in that call. Bound helpers turn it into a handler id with registerScriptFunction, after
// the generated checks have passed (so a failed check registers nothing).
struct ScriptFunction {
    int index = 0;
};
// The generator's is/to functions for ScriptFunction (wired in ToluaHooks.lua). A non-function
// argument fails the check as "'function' expected".
int toluaIsScriptFunction(lua_State* L, int lo, const char* type, int def, tolua_Error* err);
void* toluaToScriptFunction(lua_State* L, int lo, void* def);
// Registers the function as a handler of the state's LuaStack; 0 (and a script error raised when
// the bound call returns) when the state is not a LuaStack's.
int registerScriptFunction(lua_State* L, ScriptFunction function);

// Pushes a reference-counted object as a typed script value (nil for null) and marks it
// script-tracked, so that its script value becomes a null object when it is destroyed. Does not
// retain it: scripts keep objects alive by retaining them or by adding them to the scene graph.
void pushScriptRef(lua_State* L, void* object, const char* type);

// Bracket one bound native call. A script assertion raised in between (Assert.h, scriptAssert)
// is kept pending and raised as a Lua error by scriptCallEnd once the native code has returned.
void scriptCallBegin();
void scriptCallEnd(lua_State* L);

// Records the script type name of a bound reference-counted C++ class (process-wide; the name
// must outlive the process, a string literal).
void registerScriptType(const std::type_info& type, const char* name);
// The script type name of the object's most derived class when that class is bound (and the
// object's address is its Ref's); null otherwise.
const char* scriptTypeNameOf(const Ref* object);

// Gives up the reference a script's new() created: release() for reference-counted objects (the
// scene graph may still hold them), refused with a log line when the object's only reference
// belongs to the autorelease pool; plain delete for everything else.
void releaseScriptOwnedRef(Ref* object);
template <typename T>
void scriptDelete(T* object) {
    if constexpr (std::is_base_of_v<Ref, T>) {
        if (object) releaseScriptOwnedRef(object);
    } else {
        delete object;
    }
}

}  // namespace engine

// Generated destructors and collectors go through scriptDelete.
#undef Mtolua_delete
#define Mtolua_delete(EXP) ::engine::scriptDelete(EXP)
