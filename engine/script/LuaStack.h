// One Lua 5.1 interpreter state with the operations the engine needs on it: pushing values and
// typed objects, the registry of script handlers (a Lua function kept under a positive integer),
// calling handlers and chunks in protected mode with a traceback logged on error. Nothing here
// ever lets a Lua error (a longjmp in Debian's C build of Lua) escape into C++ callers.
// Binding code; main thread only.
#pragma once

#include <cstddef>
#include <lua.hpp>
#include <string>
#include <vector>

namespace engine {

class Ref;

class LuaStack {
public:
    // A new state with the standard libraries and the tolua++ runtime opened.
    LuaStack();
    // Closes the state; every handler id becomes unknown.
    ~LuaStack();
    LuaStack(const LuaStack&) = delete;
    LuaStack& operator=(const LuaStack&) = delete;

    lua_State* getLuaState() const { return m_state; }
    // The stack that owns the state, or null (a state not made by a LuaStack).
    static LuaStack* fromState(lua_State* L);

    // Pushing values for a following call.
    void pushNil();
    void pushInt(int value);
    void pushNumber(double value);
    void pushBoolean(bool value);
    // Null pushes nil.
    void pushString(const char* value);
    void pushString(const char* value, size_t length);
    // A typed object of the given script type (a class bound with tolua++, e.g. "Node"); null
    // pushes nil. With a null type the object's most derived bound class is used ("Ref" when its
    // class is not bound). The object is marked script-tracked: once it is destroyed, scripts that
    // still hold it get "invalid 'self' ..." errors. An unknown type name pushes nil and logs.
    void pushObject(Ref* object, const char* type = nullptr);
    // A typed pointer that is not reference-counted (not tracked, not owned). Null pushes nil.
    void pushUserType(void* object, const char* type);
    // An array table {v1, v2, ...} of numbers.
    void pushNumberArray(const std::vector<double>& values);
    // A table {k1 = v1, ...} of strings.
    void pushStringMap(const std::vector<std::pair<std::string, std::string>>& entries);

    // Handler registry. Stores the function at stack index `index` and returns its id (> 0, never
    // reused in the process); 0 when the value there is not a function.
    int registerHandler(int index);
    // Releases the function; unknown ids (0, removed ones) are ignored.
    void removeHandler(int handler);
    bool hasHandler(int handler) const;
    // Number of handlers currently registered.
    int handlerCount() const { return m_handlerCount; }
    // Pushes the handler's function; false (nothing pushed) when the id is unknown.
    bool pushHandler(int handler);

    // Calls the function that sits below `numArgs` arguments on the stack, pops both, and reads
    // its first result as an integer: a number gives its integer part, a boolean 1 or 0, anything
    // else 0. A Lua error is logged with its traceback and gives 0.
    int executeFunction(int numArgs);
    // Same, with the handler's function; the `numArgs` arguments are already pushed. An unknown
    // handler pops the arguments, logs and gives 0.
    int executeFunctionByHandler(int handler, int numArgs);
    // Calls the global function `name` with no arguments; 0 when it is missing or fails.
    int executeGlobalFunction(const char* name);

    // Runs a chunk of source text. `chunkName` names it in error messages ("@path" for files).
    // Returns 0 on success, else the Lua status code (syntax, runtime or memory error), logged
    // with a traceback.
    int executeString(const char* code, const char* chunkName = nullptr);
    int executeBuffer(const char* data, size_t size, const char* chunkName);

    // Puts `path` + "/?.lua" in front of package.path (once per path).
    void addPackagePath(const std::string& path);

    // Drops whatever is left on the stack.
    void clean();

    // Turns the value at `index` into a handler result, as executeFunction does.
    static int toHandlerResult(lua_State* L, int index);

    // Sees every Lua error of a protected call here (and those others report): `what` names the
    // call ("handler 12", a file name), `message` is the error with its traceback. Returning true
    // means the observer logged it itself; false leaves the usual log line. Null removes it.
    // Main thread; the observer must not call Lua.
    using ErrorObserver = bool (*)(const char* what, const char* message);
    static void setErrorObserver(ErrorObserver observer);
    // Hands a Lua error to the observer, or logs it as "error in WHAT: MESSAGE" when there is none
    // or it declines.
    static void reportError(const char* what, const char* message);
    // Called by the protected calls' message handler while the failing function is still on the
    // stack, before the error is reported; the message is at stack index 1. Null: none.
    using ErrorBreakHook = void (*)(lua_State* L);
    static void setErrorBreakHook(ErrorBreakHook hook);

private:
    // Calls the chunk or function below numArgs arguments with a traceback handler, leaving
    // `numResults` results on success. Returns the Lua status; on error the stack is as before
    // the function was pushed and the error has been logged with `what`.
    int protectedCall(int numArgs, int numResults, const char* what);

    lua_State* m_state;
    int m_handlerCount = 0;
};

}  // namespace engine
