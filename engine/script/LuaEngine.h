// The Lua script engine: the one interpreter state (created on the first instance() call with the
// standard libraries, the engine's binding and every registered client package), running strings
// and files found through the file utilities' search paths, and the script-support operations the
// engine calls for nodes, actions, schedules, notifications and layers. Lua errors are logged with
// a traceback and never reach C++ callers. Client code adds its own operations with the public
// helpers (pushObject, executeFunctionByHandler, getStack). Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/base/ScriptSupport.h"
#include "engine/script/LuaStack.h"

namespace engine {

class LuaEngine : public ScriptEngineProtocol {
public:
    using PackageOpener = int (*)(lua_State*);

    // The engine, created on the first call. It does not install itself as the current script
    // engine (ScriptEngineManager::setScriptEngine does).
    static LuaEngine* instance();
    // Closes the state and deletes the engine (removing it from the manager when it is current).
    // Handlers held by live objects become unknown ids. For tests and shutdown.
    static void destroyInstance();

    // Registers a tolua++ package open function (tolua_<name>_open). Called when the engine is
    // created, after the engine's own binding, in registration order; at once when it exists.
    static void addPackageOpener(PackageOpener open);

    lua_State* getLuaState() const { return m_stack.getLuaState(); }
    LuaStack* getStack() { return &m_stack; }

    // Puts `path` in front of package.path ("path/?.lua"). Modules are also found through the file
    // utilities' current search paths, so require() stays in step with them without this call.
    void addSearchPath(const char* path);

    // Helpers for operations added by client code.
    void pushObject(Ref* object, const char* type = nullptr) { m_stack.pushObject(object, type); }
    int executeFunctionByHandler(int handler, int numArgs) {
        return m_stack.executeFunctionByHandler(handler, numArgs);
    }

    // ScriptEngineProtocol. Handlers get these arguments:
    //  node event:      (event name, node) with "enter", "exit", "enterTransitionFinish",
    //                   "exitTransitionStart", "cleanup";
    //  call-function:   (target node or nil);
    //  schedule:        (dt in seconds);
    //  notification:    (object or nil, notification name);
    //  layer touch:     ("began" | "moved" | "ended" | "cancelled", x, y) in scene points;
    //  layer touches:   (event name, {x1, y1, id1, x2, y2, id2, ...});
    //  layer keypad:    ("backClicked" | "menuClicked").
    // Results are read as integers (see LuaStack::executeFunction); 0 without a handler.
    void removeScriptHandler(int handler) override;
    int executeNodeEvent(Node* node, int action) override;
    int executeCallFuncActionEvent(int handler, Node* target) override;
    int executeSchedule(int handler, float dt) override;
    int executeNotificationEvent(int handler, const char* name, Ref* object) override;
    int executeLayerTouchEvent(Layer* layer, int eventType, Touch* touch) override;
    int executeLayerTouchesEvent(Layer* layer, int eventType, const std::vector<Touch*>& touches) override;
    int executeLayerKeypadEvent(Layer* layer, int eventType) override;
    // 0 on success; else non-zero (a Lua status; a missing file is LUA_ERRFILE), logged.
    int executeString(const char* code) override;
    // The file is found through the file utilities' search paths (absolute paths as they are).
    int executeScriptFile(const char* path) override;
    // The function's result as an integer; 0 when missing or failing.
    int executeGlobalFunction(const char* name) override;

private:
    LuaEngine();
    ~LuaEngine() override;
    void installModuleLoader();
    void openPackage(PackageOpener open);

    LuaStack m_stack;
};

}  // namespace engine
