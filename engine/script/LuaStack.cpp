// LuaStack: protected calls with tracebacks, the handler registry, typed pushes, and forgetting
// destroyed objects in every live state.
#include "engine/script/LuaStack.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/base/ScriptObjects.h"
#include "engine/script/ScriptCallState.h"
#include "engine/script/ToluaCollector.h"
#include "engine/script/ToluaSupport.h"

namespace engine {
namespace {

// Runs one Lua 5.1 state for C++: values are pushed, Lua functions are kept under integer ids in a
// registry table, and functions or compiled chunks are run in protected mode. The execute methods
// meet in protectedCall, which puts the traceback handler under the function, calls lua_pcall and
// passes a failure to reportError. The list of open stacks, the id counter and the error hooks are
// shared by the whole process. The first stack opened installs the observers that null the script
// values of destroyed C++ objects in the states on that list.
const char* const kTag = "lua";

// Every open stack, so a destroyed object can be forgotten wherever it was pushed.
std::vector<LuaStack*>& liveStacks() {
    // Never destroyed: script-tracked globals of other files (the client's window manager) die
    // during static destruction, after this file's statics, and still ask for it.
    static auto* stacks = new std::vector<LuaStack*>();
    return *stacks;
}

// Handler ids are unique in the process, so an id kept from a closed state never names a handler
// of a later one.
int s_nextHandler = 1;

// Shared by all stacks, and asked both by reportError and by the load failure branch of
// executeBuffer.
LuaStack::ErrorObserver s_errorObserver = nullptr;

// Handlers table in the registry, keyed by the address of this variable.
char s_handlersKey;

// Script values nulled while a death note was set, with the note (weak keys: the values go when
// the scripts drop them). Read by toluaError.
void rememberDeathNote(lua_State* L, int value, const char* note) {
    // The table is made when the first note is stored. Both paths leave it on top of the stack, as
    // the raw set below expects.
    lua_getfield(L, LUA_REGISTRYINDEX, kScriptDeathNotesKey);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_newtable(L);
        lua_pushstring(L, "k");
        lua_setfield(L, -2, "__mode");
        lua_setmetatable(L, -2);
        // lua_setfield pops what it stores, so a copy is stored and the table itself stays on top.
        lua_pushvalue(L, -1);
        lua_setfield(L, LUA_REGISTRYINDEX, kScriptDeathNotesKey);
    }
    // The index must be absolute: the notes table now lies above the value, so a negative index
    // would point elsewhere.
    lua_pushvalue(L, value);
    lua_pushstring(L, note);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

// Needs an absolute index, since it pushes before it reads through it, and leaves the stack height
// unchanged. A non-table there is ignored, which covers types and registries without a ubox.
void clearBoxIn(lua_State* L, int uboxIndex, void* key) {
    if (!lua_istable(L, uboxIndex)) return;
    lua_pushlightuserdata(L, key);
    lua_rawget(L, uboxIndex);
    // Only a full userdata holds the object pointer in memory of its own. A light userdata is the
    // pointer itself, so writing through it would write into the object.
    if (lua_isuserdata(L, -1) && !lua_islightuserdata(L, -1)) {
        // The script value stays valid as a Lua value but now holds a null object.
        *static_cast<void**>(lua_touserdata(L, -1)) = nullptr;
        if (const char* note = scriptDeathNote()) rememberDeathNote(L, lua_gettop(L), note);
    }
    // The entry goes too: a later object at the same address would otherwise be matched with this
    // nulled value.
    lua_pop(L, 1);
    lua_pushlightuserdata(L, key);
    lua_pushnil(L);
    lua_rawset(L, uboxIndex);
}

// Turns the script value of `object` into a null object. Its value lives in the ubox (pointer ->
// script value) that the class table of `type` shares with its bases, or in the registry's for types
// without a class table; reference-counted classes share the ubox of Ref's.
void forgetObject(lua_State* L, const void* object, const char* type) {
    void* key = const_cast<void*>(object);
    // Objects can die at any stack depth, so room for the pushes below is asked for first.
    if (!lua_checkstack(L, 8)) return;
    int top = lua_gettop(L);
    luaL_getmetatable(L, type);
    // An unregistered type name gives nil here, and the search goes on with the registry's ubox.
    if (lua_istable(L, -1)) {
        lua_pushstring(L, "tolua_ubox");
        lua_rawget(L, -2);
        clearBoxIn(L, lua_gettop(L), key);
    }
    // The class table branch pushes a varying number of values, so the saved height is restored
    // rather than a fixed count popped.
    lua_settop(L, top);
    lua_pushstring(L, "tolua_ubox");
    lua_rawget(L, LUA_REGISTRYINDEX);
    clearBoxIn(L, lua_gettop(L), key);
    lua_settop(L, top);
    // An object the collector owned must not be deleted again when its old value is collected.
    dropCollectorClaim(L, key);
}

// The same object may have been pushed into several states, so each open one is visited and looks
// in its own tables.
void onTrackedObjectDestroyed(Ref* object) {
    for (LuaStack* stack : liveStacks()) forgetObject(stack->getLuaState(), object, "Ref");
}

// Plain objects have no common base class, so the caller names the type whose class table leads to
// the ubox.
void onPlainObjectForgotten(const void* object, const char* type) {
    for (LuaStack* stack : liveStacks()) forgetObject(stack->getLuaState(), object, type);
}

LuaStack::ErrorBreakHook s_errorBreakHook = nullptr;

// Message handler of protected calls: appends the traceback to the error message.
int tracebackHandler(lua_State* L) {
    // The callers read the error with lua_tostring, which gives null for a table or nil. Such
    // values are replaced by a text first: error({}) becomes "(error object is a table value)".
    if (!lua_isstring(L, 1)) {
        if (lua_isnoneornil(L, 1)) {
            lua_pushstring(L, "(error object is nil)");
        } else {
            lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
        }
        lua_replace(L, 1);
    }
    // Runs after the message is known to be a string and before the traceback is added, so the
    // hook finds the bare message at index 1.
    if (s_errorBreakHook) s_errorBreakHook(L);
    lua_getfield(L, LUA_GLOBALSINDEX, "debug");
    // Scripts can replace or remove the debug global. The pops bring the message back to the top,
    // and it is returned without a traceback.
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return 1;
    }
    lua_getfield(L, -1, "traceback");
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 2);
        return 1;
    }
    lua_pushvalue(L, 1);
    // Level 2 skips debug.traceback's caller, which is this handler, so the trace starts at the
    // code that raised the error.
    lua_pushinteger(L, 2);
    lua_call(L, 2, 1);
    return 1;
}

// Lua calls this for an error raised outside any protected call. Lua 5.1 ends the process once it
// returns, so this line is the last word on the cause.
int atPanic(lua_State* L) {
    const char* message = lua_tostring(L, -1);
    ENGINE_LOGE(kTag, "unprotected error in the script engine: %s", message ? message : "?");
    return 0;
}

}  // namespace

LuaStack::LuaStack() : m_state(luaL_newstate()) {
    lua_atpanic(m_state, atPanic);
    luaL_openlibs(m_state);
    tolua_open(m_state);
    // The address of a static variable serves as a key that no script string can collide with. The
    // table must exist before any handler method runs, as they index it without a check.
    lua_pushlightuserdata(m_state, &s_handlersKey);
    lua_newtable(m_state);
    lua_rawset(m_state, LUA_REGISTRYINDEX);
    // Tested before this stack joins the list. The observers walk the whole list themselves, so
    // one installation serves later stacks as well.
    if (liveStacks().empty()) {
        Ref::setDestroyObserver(&onTrackedObjectDestroyed);
        setScriptObjectForgetter(&onPlainObjectForgotten);
    }
    liveStacks().push_back(this);
    setScriptAssertHook(&ScriptCallState::raiseLater);
}

LuaStack::~LuaStack() {
    // Objects destroyed while the state closes must not look for it.
    auto& stacks = liveStacks();
    // Must come before lua_close, which runs the __gc methods: objects deleted there reach the
    // observers, and those walk this list.
    stacks.erase(std::remove(stacks.begin(), stacks.end(), this), stacks.end());
    lua_close(m_state);
}

// Compares the main state's pointer, so the separate lua_State of a coroutine is not found and
// gives null.
LuaStack* LuaStack::fromState(lua_State* L) {
    for (LuaStack* stack : liveStacks()) {
        if (stack->m_state == L) return stack;
    }
    return nullptr;
}

void LuaStack::pushNil() {
    lua_pushnil(m_state);
}
void LuaStack::pushInt(int value) {
    lua_pushinteger(m_state, value);
}
void LuaStack::pushNumber(double value) {
    lua_pushnumber(m_state, value);
}
void LuaStack::pushBoolean(bool value) {
    lua_pushboolean(m_state, value ? 1 : 0);
}

void LuaStack::pushString(const char* value) {
    if (value) {
        lua_pushstring(m_state, value);
    } else {
        lua_pushnil(m_state);
    }
}

// Keeps embedded zero bytes, at which the form without a length would stop.
void LuaStack::pushString(const char* value, size_t length) {
    if (value) {
        lua_pushlstring(m_state, value, length);
    } else {
        lua_pushnil(m_state);
    }
}

void LuaStack::pushObject(Ref* object, const char* type) {
    if (!object) {
        lua_pushnil(m_state);
        return;
    }
    if (!type) {
        type = scriptTypeNameOf(object);
        if (!type) type = "Ref";
    }
    pushScriptRef(m_state, object, type);
}

void LuaStack::pushUserType(void* object, const char* type) {
    int top = lua_gettop(m_state);
    tolua_pushusertype(m_state, object, type);
    // An unregistered type leaves the height unchanged. Nil is pushed instead, so that one value
    // is added either way and the argument count of a following call stays right.
    if (lua_gettop(m_state) == top) {
        ENGINE_LOGE(kTag, "push: script type '%s' is not registered", type);
        lua_pushnil(m_state);
    }
}

void LuaStack::pushNumberArray(const std::vector<double>& values) {
    // The size only reserves room; it is capped because lua_createtable takes an int.
    lua_createtable(m_state, static_cast<int>(std::min<size_t>(values.size(), INT_MAX)), 0);
    int i = 1;
    for (double v : values) {
        lua_pushnumber(m_state, v);
        lua_rawseti(m_state, -2, i++);
    }
}

// With duplicate keys the later entry wins, since each raw set overwrites the one before.
void LuaStack::pushStringMap(const std::vector<std::pair<std::string, std::string>>& entries) {
    lua_createtable(m_state, 0, static_cast<int>(std::min<size_t>(entries.size(), INT_MAX)));
    for (const auto& entry : entries) {
        lua_pushlstring(m_state, entry.first.data(), entry.first.size());
        lua_pushlstring(m_state, entry.second.data(), entry.second.size());
        lua_rawset(m_state, -3);
    }
}

int LuaStack::registerHandler(int index) {
    if (!lua_isfunction(m_state, index)) return 0;
    // Stops before the counter would overflow into negative ids, which the other handler methods
    // take for unknown.
    if (s_nextHandler == INT_MAX) {
        ENGINE_LOGE(kTag, "handler registry: ids exhausted");
        return 0;
    }
    // A relative index would shift once the handlers table is pushed. With 5 values, -1 becomes 5
    // - 1 + 1 = 5; pseudo-indices such as upvalues stay as they are.
    int absolute = index > 0 || index <= LUA_REGISTRYINDEX ? index : lua_gettop(m_state) + index + 1;
    int handler = s_nextHandler++;
    lua_pushlightuserdata(m_state, &s_handlersKey);
    lua_rawget(m_state, LUA_REGISTRYINDEX);
    // A copy goes into the table, so the caller's function stays where it was on the stack.
    lua_pushvalue(m_state, absolute);
    lua_rawseti(m_state, -2, handler);
    lua_pop(m_state, 1);
    ++m_handlerCount;
    return handler;
}

void LuaStack::removeHandler(int handler) {
    if (handler <= 0) return;
    lua_pushlightuserdata(m_state, &s_handlersKey);
    lua_rawget(m_state, LUA_REGISTRYINDEX);
    lua_rawgeti(m_state, -1, handler);
    // Removing an id twice, or one that belongs to another state, finds nil here and must not
    // lower the count.
    bool known = !lua_isnil(m_state, -1);
    lua_pop(m_state, 1);
    if (known) {
        lua_pushnil(m_state);
        lua_rawseti(m_state, -2, handler);
        --m_handlerCount;
    }
    lua_pop(m_state, 1);
}

bool LuaStack::hasHandler(int handler) const {
    if (handler <= 0) return false;
    lua_pushlightuserdata(m_state, &s_handlersKey);
    lua_rawget(m_state, LUA_REGISTRYINDEX);
    lua_rawgeti(m_state, -1, handler);
    bool known = !lua_isnil(m_state, -1);
    lua_pop(m_state, 2);
    return known;
}

bool LuaStack::pushHandler(int handler) {
    if (handler <= 0) return false;
    lua_pushlightuserdata(m_state, &s_handlersKey);
    lua_rawget(m_state, LUA_REGISTRYINDEX);
    lua_rawgeti(m_state, -1, handler);
    // Takes the handlers table out from under the result, leaving just the function, or the nil
    // that is popped next.
    lua_remove(m_state, -2);
    if (lua_isnil(m_state, -1)) {
        lua_pop(m_state, 1);
        return false;
    }
    return true;
}

int LuaStack::toHandlerResult(lua_State* L, int index) {
    switch (lua_type(L, index)) {
        case LUA_TNUMBER: {
            double value = lua_tonumber(L, index);
            // NaN and the infinities have no int value, and casting them would be undefined
            // behaviour.
            if (!std::isfinite(value)) return 0;
            // Rounds towards zero: 2.9 gives 2 and -2.9 gives -2. The limits are tested before the
            // cast, so 3e9 gives INT_MAX instead of overflowing.
            value = std::trunc(value);
            if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
            if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
            return static_cast<int>(value);
        }
        case LUA_TBOOLEAN:
            return lua_toboolean(L, index) ? 1 : 0;
        // The test is on the exact type, so the string "5" gives 0 too, as does the nil that
        // stands for a function returning nothing.
        default:
            return 0;
    }
}

int LuaStack::protectedCall(int numArgs, int numResults, const char* what) {
    // With the stack [f, a, b] and two arguments this is 3 - 2 = 1. Inserting the handler there
    // gives [handler, f, a, b], and the index now names the handler, which lua_pcall leaves in
    // place.
    int functionIndex = lua_gettop(m_state) - numArgs;
    lua_pushcfunction(m_state, tracebackHandler);
    lua_insert(m_state, functionIndex);
    int savedDepth = ScriptCallState::depth();
    int status = lua_pcall(m_state, numArgs, numResults, functionIndex);
    // An error can jump past code that would have lowered the depth again, so the saved value is
    // put back after success and failure alike.
    ScriptCallState::restoreDepth(savedDepth);
    if (status != 0) {
        const char* message = lua_tostring(m_state, -1);
        // Reported before the pop, because the text belongs to the Lua string and may be freed
        // once that leaves the stack.
        reportError(what, message ? message : "(no message)");
        lua_pop(m_state, 1);
    }
    lua_remove(m_state, functionIndex);
    return status;
}

int LuaStack::executeFunction(int numArgs) {
    int functionIndex = lua_gettop(m_state) - numArgs;
    // Three arguments with three values on the stack give index 0, so there is no function under
    // them. The stack is left alone, as its layout is not what the caller meant.
    if (numArgs < 0 || functionIndex < 1) {
        ENGINE_LOGE(kTag, "executeFunction: %d arguments but only %d values on the stack", numArgs,
                    lua_gettop(m_state));
        return 0;
    }
    if (!lua_isfunction(m_state, functionIndex)) {
        ENGINE_LOGE(kTag, "executeFunction: value under the arguments is a %s, not a function",
                    luaL_typename(m_state, functionIndex));
        // Drops the wrong value together with its arguments, so the stack ends up as after a
        // finished call.
        lua_settop(m_state, functionIndex - 1);
        return 0;
    }
    if (protectedCall(numArgs, 1, "script function") != 0) return 0;
    int result = toHandlerResult(m_state, -1);
    lua_pop(m_state, 1);
    return result;
}

int LuaStack::executeFunctionByHandler(int handler, int numArgs) {
    // The function is not on the stack yet, so numArgs may equal the height here.
    if (numArgs < 0 || numArgs > lua_gettop(m_state)) {
        ENGINE_LOGE(kTag, "handler %d: %d arguments but only %d values on the stack", handler, numArgs,
                    lua_gettop(m_state));
        return 0;
    }
    if (!pushHandler(handler)) {
        ENGINE_LOGE(kTag, "handler %d is not registered", handler);
        lua_pop(m_state, numArgs);
        return 0;
    }
    // The function was pushed last but must lie under its arguments: with two of them, [a, b, f]
    // becomes [f, a, b]. The stack now holds the function, so a handler that removes its own id
    // can still finish.
    lua_insert(m_state, -(numArgs + 1));
    char what[32];
    std::snprintf(what, sizeof what, "handler %d", handler);
    if (protectedCall(numArgs, 1, what) != 0) return 0;
    int result = toHandlerResult(m_state, -1);
    lua_pop(m_state, 1);
    return result;
}

int LuaStack::executeGlobalFunction(const char* name) {
    if (!name) return 0;
    lua_getfield(m_state, LUA_GLOBALSINDEX, name);
    if (!lua_isfunction(m_state, -1)) {
        ENGINE_LOGE(kTag, "global function '%s' not found", name);
        lua_pop(m_state, 1);
        return 0;
    }
    std::string what = std::string("function '") + name + "'";
    if (protectedCall(0, 1, what.c_str()) != 0) return 0;
    int result = toHandlerResult(m_state, -1);
    lua_pop(m_state, 1);
    return result;
}

int LuaStack::executeString(const char* code, const char* chunkName) {
    if (!code) return LUA_ERRSYNTAX;
    // Without a name the source text itself becomes the chunk name, which Lua shows shortened in
    // its messages.
    return executeBuffer(code, std::strlen(code), chunkName ? chunkName : code);
}

int LuaStack::executeBuffer(const char* data, size_t size, const char* chunkName) {
    if (!data) return LUA_ERRSYNTAX;
    if (!chunkName) chunkName = "=chunk";
    // Log lines name files without Lua's "@" (file) or "=" (literal name) marks.
    const char* what = chunkName[0] == '@' || chunkName[0] == '=' ? chunkName + 1 : chunkName;
    // Only compiles: it leaves either the chunk as a function, which protectedCall then runs, or
    // an error message.
    int status = luaL_loadbuffer(m_state, data, size, chunkName);
    if (status != 0) {
        const char* message = lua_tostring(m_state, -1);
        // Nothing has run yet, so the message has no traceback. The observer is asked first, as in
        // reportError, but the log line says "cannot load".
        if (!s_errorObserver || !s_errorObserver(what, message ? message : "(no message)")) {
            ENGINE_LOGE(kTag, "cannot load %s: %s", what, message ? message : "(no message)");
        }
        lua_pop(m_state, 1);
        return status;
    }
    return protectedCall(0, 0, what);
}

void LuaStack::addPackagePath(const std::string& path) {
    if (path.empty()) return;
    std::string entry = path;
    // "res" and "res/" both give "res/?.lua", so the check for duplicates treats them as one path.
    if (entry.back() != '/') entry += '/';
    entry += "?.lua";
    lua_getfield(m_state, LUA_GLOBALSINDEX, "package");
    if (!lua_istable(m_state, -1)) {
        lua_pop(m_state, 1);
        return;
    }
    lua_getfield(m_state, -1, "path");
    const char* current = lua_tostring(m_state, -1);
    // Copied before the pop, since the characters belong to the Lua string.
    std::string paths = current ? current : "";
    lua_pop(m_state, 1);
    // Already there: nothing to do (setting the same paths again must not grow the list).
    std::string padded = ";" + paths + ";";
    // The semicolons around both strings make whole entries match: "res/?.lua" is not found inside
    // "data/res/?.lua".
    if (padded.find(";" + entry + ";") == std::string::npos) {
        // require searches from left to right, so the path added last is tried first.
        paths = paths.empty() ? entry : entry + ";" + paths;
        lua_pushlstring(m_state, paths.data(), paths.size());
        lua_setfield(m_state, -2, "path");
    }
    lua_pop(m_state, 1);
}

void LuaStack::setErrorObserver(ErrorObserver observer) {
    s_errorObserver = observer;
}

void LuaStack::setErrorBreakHook(ErrorBreakHook hook) {
    s_errorBreakHook = hook;
}

void LuaStack::reportError(const char* what, const char* message) {
    // The defaults are set before the observer is called, so it gets no null from here.
    if (!what) what = "script";
    if (!message) message = "(no message)";
    if (s_errorObserver && s_errorObserver(what, message)) return;
    ENGINE_LOGE(kTag, "error in %s: %s", what, message);
}

void LuaStack::clean() {
    lua_settop(m_state, 0);
}

}  // namespace engine
