// LuaEngine: interpreter creation with every binding, the module loader over the file utilities'
// search paths, and the script-support operations.
#include "engine/script/LuaEngine.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/resources/FileUtils.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "engine/script/ToluaSupport.h"

// Generated from engine.pkg (C++ linkage, like every tolua++ open function in C++ output).
int tolua_engine_open(lua_State* L);

namespace engine {
namespace {

const char* const kTag = "lua";

// Null until instance() has built the engine and again after destroyInstance(). addPackageOpener()
// uses it to tell whether a package must be opened at once.
LuaEngine* s_instance = nullptr;

// A function-local static is built on first use, so packages can be registered before this file's
// own globals are set up. The list outlives the engine: one created after destroyInstance() opens
// the same packages again.
std::vector<LuaEngine::PackageOpener>& packageOpeners() {
    static std::vector<LuaEngine::PackageOpener> openers;
    return openers;
}

// lua_cpcall() hands over a single void pointer. Wrapping the function pointer in an object avoids
// converting it to a data pointer.
struct OpenRequest {
    LuaEngine::PackageOpener open;
};

// Runs under lua_cpcall(), so a Lua error raised while opening comes back to openPackage() as a
// status. The stack is emptied first to give the opener a clean one; the request stays valid
// because it lives in openPackage()'s frame. The script classes are prepared again after each
// package.
int openInProtectedMode(lua_State* L) {
    auto* request = static_cast<OpenRequest*>(lua_touserdata(L, 1));
    lua_settop(L, 0);
    request->open(L);
    engine::prepareScriptClasses(L);
    return 0;
}

// Null for an unknown action, which executeNodeEvent() takes as nothing to call.
const char* nodeEventName(int action) {
    switch (action) {
        case kNodeOnEnter:
            return "enter";
        case kNodeOnExit:
            return "exit";
        case kNodeOnEnterTransitionDidFinish:
            return "enterTransitionFinish";
        case kNodeOnExitTransitionDidStart:
            return "exitTransitionStart";
        case kNodeOnCleanup:
            return "cleanup";
        default:
            return nullptr;
    }
}

const char* touchEventName(int eventType) {
    switch (eventType) {
        case kTouchBegan:
            return "began";
        case kTouchMoved:
            return "moved";
        case kTouchEnded:
            return "ended";
        case kTouchCancelled:
            return "cancelled";
        default:
            return nullptr;
    }
}

// Finds module `name` ("a.b" -> "a/b.lua") through the file utilities and leaves its chunk on the
// stack (returns 0), a "not found" message (1) or a load error message (2). The C++ values here
// are gone before the caller raises the error.
int findModule(lua_State* L, const char* name) {
    std::string relative = name;
    // Every dot becomes a slash before the extension is added, so modules are named without it:
    // "a.lua" would look for "a/lua.lua".
    std::replace(relative.begin(), relative.end(), '.', '/');
    relative += ".lua";
    FileUtils& files = FileUtils::instance();
    std::string fullPath = files.fullPathForFilename(relative);
    std::vector<uint8_t> data;
    LoadResult result;
    if (!files.getFileData(fullPath, &data, &result)) {
        lua_pushfstring(L, "\n\tno file '%s' in the resource search paths", relative.c_str());
        return 1;
    }
    // The leading "@" tells Lua that the chunk name is a file name, which error messages and
    // tracebacks then show.
    std::string chunkName = "@" + fullPath;
    if (luaL_loadbuffer(L, reinterpret_cast<const char*>(data.data()), data.size(), chunkName.c_str()) != 0) {
        lua_pushfstring(L, "error loading module '%s' from file '%s':\n\t%s", name, fullPath.c_str(),
                        lua_tostring(L, -1));
        // Drops Lua's original message from below the new one. This has to follow the push, since
        // the text being formatted belongs to that stack entry.
        lua_remove(L, -2);
        return 2;
    }
    return 0;
}

// Follows the package.loaders protocol: a returned function is the module's chunk, while a
// returned string is added to require()'s error text and the next loader is tried. A file that
// exists but does not load raises an error instead, so no later loader is tried for that name.
int moduleLoader(lua_State* L) {
    const char* name = lua_tostring(L, 1);
    if (!name) return 0;
    if (findModule(L, name) == 2) return lua_error(L);
    return 1;
}

}  // namespace

LuaEngine* LuaEngine::instance() {
    // The pointer is set only once the constructor has returned, so openers run during
    // construction work through the lua_State they are given.
    if (!s_instance) s_instance = new LuaEngine();
    return s_instance;
}

void LuaEngine::destroyInstance() {
    if (!s_instance) return;
    ScriptEngineManager& manager = ScriptEngineManager::instance();
    // A different engine installed in the manager is left in place.
    if (manager.getScriptEngine() == s_instance) manager.removeScriptEngine();
    LuaEngine* engine = s_instance;
    // Cleared before the delete, so code run by the destructor does not find an engine that is
    // being torn down.
    s_instance = nullptr;
    delete engine;
}

// Null and already registered functions are ignored, so each package is listed once.
void LuaEngine::addPackageOpener(PackageOpener open) {
    if (!open) return;
    auto& openers = packageOpeners();
    if (std::find(openers.begin(), openers.end(), open) != openers.end()) return;
    openers.push_back(open);
    if (s_instance) s_instance->openPackage(open);
}

// The order matters: the module loader goes in first so packages can already require() modules
// found by the file utilities, and the engine's binding comes before the client packages, which
// may build on its classes.
LuaEngine::LuaEngine() {
    installModuleLoader();
    openPackage(&tolua_engine_open);
    for (PackageOpener open : packageOpeners()) openPackage(open);
    ENGINE_LOGD(kTag, "script engine ready (%s)", LUA_RELEASE);
}

LuaEngine::~LuaEngine() = default;

// A failing package is logged and does not stop the ones after it.
void LuaEngine::openPackage(PackageOpener open) {
    lua_State* L = getLuaState();
    OpenRequest request{open};
    int top = lua_gettop(L);
    if (lua_cpcall(L, openInProtectedMode, &request) != 0) {
        const char* message = lua_tostring(L, -1);
        ENGINE_LOGE(kTag, "opening a binding package failed: %s", message ? message : "(no message)");
    }
    // Restores the saved height, which also removes an error message; the message must be logged
    // before this.
    lua_settop(L, top);
}

void LuaEngine::installModuleLoader() {
    lua_State* L = getLuaState();
    // package.loaders: preload first, then the file utilities' search paths, then Lua's own.
    lua_getfield(L, LUA_GLOBALSINDEX, "package");
    lua_getfield(L, -1, "loaders");
    if (lua_istable(L, -1)) {
        int count = static_cast<int>(lua_objlen(L, -1));
        // Moves entries up by one from the top down, so none is overwritten before it is copied.
        // With Lua 5.1's usual four loaders, 4 goes to 5, 3 to 4 and 2 to 3, which frees slot 2;
        // the preload loader stays at 1.
        for (int i = count; i >= 2; --i) {
            lua_rawgeti(L, -1, i);
            lua_rawseti(L, -2, i + 1);
        }
        lua_pushcfunction(L, moduleLoader);
        lua_rawseti(L, -2, 2);
    }
    // Removes `loaders` (or whatever was found in its place) and `package`.
    lua_pop(L, 2);
}

void LuaEngine::addSearchPath(const char* path) {
    if (path) m_stack.addPackagePath(path);
}

void LuaEngine::removeScriptHandler(int handler) {
    m_stack.removeHandler(handler);
}

// As in the other event methods, the checks come before the first push, so an early return leaves
// nothing on the Lua stack. The number passed to executeFunctionByHandler() must match the values
// pushed, and the push order is the order of the handler's parameters.
int LuaEngine::executeNodeEvent(Node* node, int action) {
    if (!node) return 0;
    int handler = node->getScriptHandler();
    const char* name = nodeEventName(action);
    if (handler <= 0 || !name) return 0;
    m_stack.pushString(name);
    m_stack.pushObject(node);
    return m_stack.executeFunctionByHandler(handler, 2);
}

int LuaEngine::executeCallFuncActionEvent(int handler, Node* target) {
    if (handler <= 0) return 0;
    m_stack.pushObject(target);
    return m_stack.executeFunctionByHandler(handler, 1);
}

int LuaEngine::executeSchedule(int handler, float dt) {
    if (handler <= 0) return 0;
    m_stack.pushNumber(dt);
    return m_stack.executeFunctionByHandler(handler, 1);
}

int LuaEngine::executeNotificationEvent(int handler, const char* name, Ref* object) {
    if (handler <= 0) return 0;
    // The object goes first and the name second, the reverse of a node event.
    m_stack.pushObject(object);
    m_stack.pushString(name);
    return m_stack.executeFunctionByHandler(handler, 2);
}

int LuaEngine::executeLayerTouchEvent(Layer* layer, int eventType, Touch* touch) {
    if (!layer || !touch) return 0;
    int handler = layer->getScriptTouchHandler().handler;
    const char* name = touchEventName(eventType);
    if (handler <= 0 || !name) return 0;
    Point location = touch->getLocation();
    m_stack.pushString(name);
    m_stack.pushNumber(location.x);
    m_stack.pushNumber(location.y);
    return m_stack.executeFunctionByHandler(handler, 3);
}

// All touches reach the handler in one call as a flat array of x, y and id. Touches at (10, 20)
// with id 0 and (30, 40) with id 1 give {10, 20, 0, 30, 40, 1}. Null entries are skipped, and the
// handler is called even when the array ends up empty.
int LuaEngine::executeLayerTouchesEvent(Layer* layer, int eventType, const std::vector<Touch*>& touches) {
    if (!layer) return 0;
    int handler = layer->getScriptTouchHandler().handler;
    const char* name = touchEventName(eventType);
    if (handler <= 0 || !name) return 0;
    std::vector<double> values;
    values.reserve(touches.size() * 3);
    for (Touch* touch : touches) {
        if (!touch) continue;
        Point location = touch->getLocation();
        values.push_back(location.x);
        values.push_back(location.y);
        values.push_back(touch->getId());
    }
    m_stack.pushString(name);
    m_stack.pushNumberArray(values);
    // Two arguments, since the whole array counts as one.
    return m_stack.executeFunctionByHandler(handler, 2);
}

int LuaEngine::executeLayerKeypadEvent(Layer* layer, int eventType) {
    if (!layer) return 0;
    int handler = layer->getScriptKeypadHandler();
    // Any other event type leaves the name null and the handler is not called.
    const char* name = eventType == kTypeBackClicked   ? "backClicked"
                       : eventType == kTypeMenuClicked ? "menuClicked"
                                                       : nullptr;
    if (handler <= 0 || !name) return 0;
    m_stack.pushString(name);
    return m_stack.executeFunctionByHandler(handler, 1);
}

int LuaEngine::executeString(const char* code) {
    return m_stack.executeString(code);
}

int LuaEngine::executeScriptFile(const char* path) {
    // Checked first because a null path could not become the std::string that the lookup takes.
    if (!path || !*path) {
        ENGINE_LOGE(kTag, "executeScriptFile: no file name");
        return LUA_ERRFILE;
    }
    FileUtils& files = FileUtils::instance();
    std::string fullPath = files.fullPathForFilename(path);
    std::vector<uint8_t> data;
    LoadResult result;
    if (!files.getFileData(fullPath, &data, &result)) {
        // `result` separates a file that is not there from one that could not be read; both return
        // LUA_ERRFILE. The log shows the path as the caller gave it, not the resolved one.
        ENGINE_LOGE(
            kTag,
            result == LoadResult::Missing ? "script file '%s' not found" : "script file '%s' cannot be read",
            path);
        return LUA_ERRFILE;
    }
    // The chunk is named after the resolved path, in the same form as in findModule(), so errors
    // from scripts and modules point to files alike.
    std::string chunkName = "@" + fullPath;
    return m_stack.executeBuffer(reinterpret_cast<const char*>(data.data()), data.size(), chunkName.c_str());
}

int LuaEngine::executeGlobalFunction(const char* name) {
    return m_stack.executeGlobalFunction(name);
}

}  // namespace engine
