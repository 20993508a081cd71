// The developer console (see CLuaConsole.h).
#include "GameClient/devtools/CLuaConsole.h"

#include <lua.hpp>

#include "engine/base/Log.h"
#include "engine/base/ScriptSupport.h"
#include "engine/script/LuaEngine.h"
#include "engine/script/LuaStack.h"

namespace {

// Compiles and runs Lua text in the engine's interpreter. RunLine runs one line under a hook that
// counts instructions and joins the results as text; RunChunk runs a whole chunk without the hook
// and reports its failures. Both take the state from luaEngine, which registers the engine first
// if none is set, and both leave the Lua stack at its old height.
const char* const kTag = "console";
const int kHookStep = 10000;  // instructions between two checks
int s_stepsLeft = 0;

void countHook(lua_State* L, lua_Debug*) {
    // Starting from 5000, the 5000th call is the first to get past this test, after 50,000,000
    // instructions.
    if (--s_stepsLeft > 0) return;
    // From now on every instruction raises it: a pcall that catches it is left at the first
    // instruction after it returns, so the error reaches the console's own call.
    s_stepsLeft = 0;
    lua_sethook(L, countHook, LUA_MASKCOUNT, 1);
    luaL_error(L, "console line stopped after %d instructions", CLuaConsole::kInstructionLimit);
}

engine::LuaEngine* luaEngine() {
    engine::ScriptEngineManager& manager = engine::ScriptEngineManager::instance();
    if (!manager.getScriptEngine()) manager.setScriptEngine(engine::LuaEngine::instance());
    return engine::LuaEngine::instance();
}

}  // namespace

bool CLuaConsole::RunLine(const std::string& line, std::string* output) {
    output->clear();
    lua_State* L = luaEngine()->getLuaState();
    int top = lua_gettop(L);
    std::string expression = "return " + line;
    // "x = 1" does not compile with "return " in front and is then tried as typed. A failed
    // compile runs nothing, so the line takes effect once.
    if (luaL_loadbuffer(L, expression.data(), expression.size(), "=console") != 0) {
        lua_pop(L, 1);
        if (luaL_loadbuffer(L, line.data(), line.size(), "=console") != 0) {
            const char* message = lua_tostring(L, -1);
            *output = message ? message : "syntax error";
            lua_settop(L, top);
            return false;
        }
    }
    // Keep whatever hook someone else set and put it back afterwards.
    lua_Hook savedHook = lua_gethook(L);
    int savedMask = lua_gethookmask(L);
    int savedCount = lua_gethookcount(L);
    s_stepsLeft = kInstructionLimit / kHookStep;
    lua_sethook(L, countHook, LUA_MASKCOUNT, kHookStep);
    int status = lua_pcall(L, 0, LUA_MULTRET, 0);
    // Put back before the status is looked at, so that a failed line leaves no counting hook
    // behind either.
    lua_sethook(L, savedHook, savedMask, savedCount);
    if (status != 0) {
        const char* message = lua_tostring(L, -1);
        *output = message ? message : "error without a message";
        lua_settop(L, top);
        return false;
    }
    int results = lua_gettop(L) - top;
    for (int i = 1; i <= results; ++i) {
        lua_getglobal(L, "tostring");
        lua_pushvalue(L, top + i);
        const char* text = nullptr;
        // A __tostring may fail, or the line may have replaced tostring; the type name is shown
        // then. Success and failure both leave one value, so one pop fits both.
        if (lua_pcall(L, 1, 1, 0) == 0) text = lua_tostring(L, -1);
        if (i > 1) *output += '\t';
        *output += text ? text : luaL_typename(L, top + i);
        lua_pop(L, 1);
    }
    lua_settop(L, top);
    return true;
}

bool CLuaConsole::RunChunk(const std::string& code, const std::string& name) {
    engine::LuaEngine* lua = luaEngine();
    lua_State* L = lua->getLuaState();
    std::string chunkName = "=" + name;
    if (luaL_loadbuffer(L, code.data(), code.size(), chunkName.c_str()) != 0) {
        const char* message = lua_tostring(L, -1);
        ENGINE_LOGE(kTag, "cannot load %s: %s", name.c_str(), message ? message : "(no message)");
        lua_pop(L, 1);
        return false;
    }
    if (lua_pcall(L, 0, 0, 0) != 0) {
        const char* message = lua_tostring(L, -1);
        // The host's error panel sees it too.
        engine::LuaStack::reportError(name.c_str(), message);
        // Popped after the report, because `message` points into the string on the stack.
        lua_pop(L, 1);
        return false;
    }
    return true;
}
