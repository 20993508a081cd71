// Support for the C++ that tolua++ generates from the project's .pkg files; ToluaHooks.lua makes
// every generated file include this header. Other code uses LuaStack / LuaEngine instead.
//
// Reference-counted classes must have Ref as their first (primary) base, and their .pkg
// declarations must name their base (so their class tables chain up to Ref's): the generated code
// hands objects over as void*, that address is taken as the object's Ref, and a destroyed object
// is looked up in the value table Ref's class tables share.
#pragma once

#include <cmath>
#include <cstdlib>
#include <limits>
#include <type_traits>
#include <typeinfo>

#include "engine/base/Ref.h"
#include "engine/base/ScriptObjects.h"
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

// The generated checks' errors. "invalid 'self'" on a script value that was nulled while a death
// note was set (ScriptObjects.h) gets the note added, in the registry table under this key.
inline constexpr char kScriptDeathNotesKey[] = "engine.deathNotes";
void toluaError(lua_State* L, const char* message, tolua_Error* err);

// The generated check of every object argument: a value whose metatable is the type's own passes
// at once (the common case, one table look-up); anything else goes through tolua++'s own check
// (nil, derived classes, errors).
int toluaIsUserType(lua_State* L, int lo, const char* type, int def, tolua_Error* err);

// Sets up the method look-up of the bound classes, run after a package has registered its
// classes. Classes whose objects can have no variables get their own table as __index, so that
// the interpreter finds a method with no C call, walking up the class tables of the bases as Lua
// tables do; such a class goes back to the C look-up once one of its objects gets fields of its own
// (tolua++'s peer table, which that look-up consults first). The C look-up finds methods by plain
// look-ups up the same chain before it asks tolua++. No class holds copies of its bases' methods,
// so what scripts give or replace on a base (function Node:setTag(t) ... end) reaches every
// derived class.
void prepareScriptClasses(lua_State* L);

// Pushes a plain object of a type whose owner reports its end (ScriptObjects.h), so that its script
// value becomes a null object when the owner frees it.
void pushScriptObject(lua_State* L, void* object, const char* type);

// The check of every text argument and variable ("string" and "std::string" in .pkg files): a
// string or a number, never nil, so native code never sees a null text. A missing argument that
// has a default passes.
int toluaIsText(lua_State* L, int lo, int def, tolua_Error* err);

// A script number on its way to a native argument or variable: integers are truncated toward zero
// and saturated to the target type's range (NaN gives 0), so no value converts with undefined
// behaviour; floating-point targets get the value as it is.
struct ScriptNumber {
    double value;
    template <typename T, typename = std::enable_if_t<std::is_arithmetic_v<T> || std::is_enum_v<T>>>
    operator T() const {
        if constexpr (std::is_enum_v<T>) {
            return static_cast<T>(static_cast<std::underlying_type_t<T>>(*this));
        } else if constexpr (std::is_floating_point_v<T>) {
            return static_cast<T>(value);
        } else if constexpr (std::is_same_v<T, bool>) {
            return value != 0;
        } else {
            return saturate<T>(value);
        }
    }
    template <typename T>
    static T saturate(double v) {
        if (std::isnan(v)) return 0;
        v = std::trunc(v);
        if (v <= static_cast<double>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
        // max() may round up as a double (2^63 - 1 becomes 2^63): compare with >=.
        if (v >= static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
        return static_cast<T>(v);
    }
};

// tolua++'s conversions with their common case inline: a number argument that is present, a full
// userdata (its first word is the object). Anything else goes to tolua++'s own (a missing
// argument gives the default; tolua++ also accepts its table instances).
inline double toluaToNumber(lua_State* L, int lo, double def) {
    return lua_gettop(L) < std::abs(lo) ? def : lua_tonumber(L, lo);
}
inline void* toluaToUserType(lua_State* L, int lo, void* def) {
    if (lua_type(L, lo) == LUA_TUSERDATA) return *static_cast<void**>(lua_touserdata(L, lo));
    return (::tolua_tousertype)(L, lo, def);
}

// Objects the scripts see but do not own (the native globals and what lives inside them): their
// delete is refused with a script error. Process-wide.
void markScriptUnowned(const void* object);
// True (and a script error raised when the bound call returns) when `object` is marked unowned.
bool refuseUnownedDelete(const void* object);

// Pushes a reference-counted object as a typed script value (nil for null) and marks it
// script-tracked, so that its script value becomes a null object when it is destroyed. Does not
// retain it: scripts keep objects alive by retaining them or by adding them to the scene graph.
void pushScriptRef(lua_State* L, void* object, const char* type);

// Bracket one bound native call. A script assertion raised in between (Assert.h, scriptAssert)
// is kept pending and raised as a Lua error by scriptCallEnd once the native code has returned.
void scriptCallBegin();
// The same, remembering the calling state so that native code can say which script line asked
// (currentScriptLocation in ScriptObjects.h). The generated code uses this one.
void scriptCallBegin(lua_State* L);
void scriptCallEnd(lua_State* L);

// Records the script type name of a bound reference-counted C++ class (process-wide; the name
// must outlive the process, a string literal).
void registerScriptType(const std::type_info& type, const char* name);
// The script type name of the object's most derived class when that class is bound (and the
// object's address is its Ref's); null otherwise.
const char* scriptTypeNameOf(const Ref* object);

// Gives up a reference the script holds (from new() or retain()): release() for reference-counted
// objects (the scene graph may still hold them), refused with a log line when the scripts hold
// none; plain delete for everything else.
void releaseScriptOwnedRef(Ref* object);
// Turns the script value at stack index 1 into a null object when it holds `object` (the self of
// a generated delete or collector), so that a script keeping it gets "invalid 'self'" afterwards.
void forgetDeletedSelf(lua_State* L, const void* object);
template <typename T>
void scriptDelete(lua_State* L, T* object) {
    if (refuseUnownedDelete(object)) return;
    if constexpr (std::is_base_of_v<Ref, T>) {
        if (object) releaseScriptOwnedRef(object);
    } else {
        forgetScriptObject(object);
        forgetDeletedSelf(L, object);
        delete object;
    }
}

// Objects made by a script's new() start with one reference, counted as the script's so that its
// delete(), release() or autorelease() can give it back, unless the constructor already handed it
// to the autorelease pool.
void countNewScriptReference(Ref* object);
template <typename T>
T* scriptNew(T* object) {
    if constexpr (std::is_base_of_v<Ref, T>) countNewScriptReference(object);
    return object;
}
// Gives back one of the references the scripts hold on `object` (the caller then releases or
// autoreleases it); false when they hold none that is not already the autorelease pool's.
bool takeBackScriptReference(Ref* object);

}  // namespace engine

#undef Mtolua_new
#define Mtolua_new(EXP) ::engine::scriptNew(new EXP)

// Generated checks report through toluaError.
#define tolua_error(L, message, err) ::engine::toluaError(L, message, err)
// Generated destructors and collectors go through scriptDelete.
#undef Mtolua_delete
#define Mtolua_delete(EXP) ::engine::scriptDelete(tolua_S, EXP)
// Text checks refuse nil; number conversions saturate (see above). tolua_iscppstring is
// tolua_isstring in tolua++.h, so both end here.
#define tolua_isstring(L, lo, def, err) ::engine::toluaIsText(L, lo, def, err)
#define tolua_isusertype(L, lo, type, def, err) ::engine::toluaIsUserType(L, lo, type, def, err)
// The passing cases of the commonest checks inline; a failing one goes to tolua++'s function,
// which words the error.
#define tolua_isnumber(L, lo, def, err) (lua_isnumber(L, lo) || (::tolua_isnumber)(L, lo, def, err))
#define tolua_isnoobj(L, lo, err) (lua_gettop(L) < std::abs(lo) || (::tolua_isnoobj)(L, lo, err))
#define tolua_tonumber(L, lo, def) (::engine::ScriptNumber{::engine::toluaToNumber(L, lo, def)})
#define tolua_tousertype(L, lo, def) ::engine::toluaToUserType(L, lo, def)
#define tolua_pushnumber(L, value) lua_pushnumber(L, value)
