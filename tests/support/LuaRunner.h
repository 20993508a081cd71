// Runs Lua snippets in the real script engine and reads their results: a fresh LuaEngine (closed
// and made again for every runner, so tests do not see each other's globals), installed as the
// current script engine while the runner lives. Engine objects made by a test outlive the runner
// only as null script values.
#pragma once

#include <string>

#include "engine/script/LuaEngine.h"

class LuaRunner {
public:
    LuaRunner();
    // Closes the engine and uninstalls it.
    ~LuaRunner();
    LuaRunner(const LuaRunner&) = delete;
    LuaRunner& operator=(const LuaRunner&) = delete;

    engine::LuaEngine* engine() const { return m_engine; }
    lua_State* state() const { return m_engine->getLuaState(); }

    // Runs the chunk through the engine (errors are logged, as for any script); true on success.
    bool run(const std::string& code);
    // Runs the chunk in a protected call and returns its error message; "" when it ran cleanly.
    std::string errorOf(const std::string& code);
    // Values of an expression evaluated in a protected call. A failing evaluation fails the
    // current test and gives 0 / "" / false.
    double number(const std::string& expression);
    // tostring() of the value.
    std::string text(const std::string& expression);
    // Lua truth of the value.
    bool truth(const std::string& expression);
    // Runs a full garbage collection.
    void collectGarbage();

private:
    // Leaves the expression's value on the stack; false (nothing left) when it fails.
    bool evaluate(const std::string& expression);

    engine::LuaEngine* m_engine;
};
