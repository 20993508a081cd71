// LuaRunner: a fresh engine per runner, protected evaluation of expressions.
#include "support/LuaRunner.h"

#include <gtest/gtest.h>

#include "engine/base/ScriptSupport.h"

// The engine is a singleton, so the old one is destroyed first, or its globals would survive into
// this runner. For the same reason only one runner may live at a time.
LuaRunner::LuaRunner() {
    engine::LuaEngine::destroyInstance();
    m_engine = engine::LuaEngine::instance();
    engine::ScriptEngineManager::instance().setScriptEngine(m_engine);
}

LuaRunner::~LuaRunner() {
    engine::LuaEngine::destroyInstance();
}

bool LuaRunner::run(const std::string& code) {
    return m_engine->executeString(code.c_str()) == 0;
}

// Returns the error message, or an empty string when the code ran. Loading and calling both leave
// their error on top of the stack; settop then restores the old height on either path.
std::string LuaRunner::errorOf(const std::string& code) {
    lua_State* L = state();
    int top = lua_gettop(L);
    std::string message;
    if (luaL_loadbuffer(L, code.data(), code.size(), "=test") != 0 || lua_pcall(L, 0, 0, 0) != 0) {
        const char* text = lua_tostring(L, -1);
        message = text ? text : "(non-string error)";
    }
    lua_settop(L, top);
    return message;
}

// On success exactly one value stays on the stack and the caller must pop it; on failure the stack
// is as before. "1 + 1" is run as "return 1 + 1".
bool LuaRunner::evaluate(const std::string& expression) {
    lua_State* L = state();
    std::string chunk = "return " + expression;
    if (luaL_loadbuffer(L, chunk.data(), chunk.size(), "=expression") != 0 || lua_pcall(L, 0, 1, 0) != 0) {
        const char* text = lua_tostring(L, -1);
        ADD_FAILURE() << "evaluating '" << expression << "' failed: " << (text ? text : "?");
        lua_pop(L, 1);
        return false;
    }
    return true;
}

double LuaRunner::number(const std::string& expression) {
    if (!evaluate(expression)) return 0;
    lua_State* L = state();
    // Not fatal, so the value is still converted and popped: the string "5" fails the test yet
    // returns 5.
    if (lua_type(L, -1) != LUA_TNUMBER) ADD_FAILURE() << "'" << expression << "' is not a number";
    double value = lua_tonumber(L, -1);
    lua_pop(L, 1);
    return value;
}

std::string LuaRunner::text(const std::string& expression) {
    if (!evaluate(expression)) return "";
    lua_State* L = state();
    lua_getglobal(L, "tostring");
    // lua_pcall expects the function below its argument, so tostring is moved under the value.
    lua_insert(L, -2);
    if (lua_pcall(L, 1, 1, 0) != 0) ADD_FAILURE() << "tostring(" << expression << ") failed";
    const char* value = lua_tostring(L, -1);
    // Copied before the pop, as Lua's pointer is only good while the string stays on the stack.
    std::string result = value ? value : "";
    lua_pop(L, 1);
    return result;
}

// Follows Lua's truth rule: only nil and false are false, so 0 and "" count as true.
bool LuaRunner::truth(const std::string& expression) {
    if (!evaluate(expression)) return false;
    lua_State* L = state();
    bool value = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
    return value;
}

void LuaRunner::collectGarbage() {
    lua_gc(state(), LUA_GCCOLLECT, 0);
}
