// Lua hot reload (see CScriptReloader.h).
#include "GameClient/devtools/CScriptReloader.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <lua.hpp>
#include <vector>

#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"
#include "engine/script/LuaEngine.h"
#include "engine/script/LuaStack.h"
#include "engine/script/ScriptSupport.h"

namespace {

const char* const kTag = "reload";

std::string canonical(const std::string& path) {
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

}  // namespace

CScriptReloader::Result CScriptReloader::ReloadLuaFile(const std::string& path, std::string* module) {
    module->clear();
    engine::ScriptEngineManager& manager = engine::ScriptEngineManager::instance();
    if (!manager.getScriptEngine()) return kNotLoaded;
    lua_State* L = engine::LuaEngine::instance()->getLuaState();
    const std::string target = canonical(path);
    engine::FileUtils& files = engine::FileUtils::instance();

    // Names of loaded modules first: the table must not change while it is walked.
    std::vector<std::string> names;
    lua_getglobal(L, "package");
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, "loaded");
        if (lua_istable(L, -1)) {
            lua_pushnil(L);
            while (lua_next(L, -2) != 0) {
                if (lua_type(L, -2) == LUA_TSTRING) names.emplace_back(lua_tostring(L, -2));
                lua_pop(L, 1);
            }
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    for (const std::string& name : names) {
        std::string relative = name;
        std::replace(relative.begin(), relative.end(), '.', '/');
        relative += ".lua";
        std::string full = files.fullPathForFilename(relative);
        if (!files.isFileExist(full) || canonical(full) != target) continue;
        *module = name;
        // package.loaded below, the old value on top of it while the module runs again.
        lua_getglobal(L, "package");
        lua_getfield(L, -1, "loaded");
        lua_remove(L, -2);
        lua_getfield(L, -1, name.c_str());
        lua_pushnil(L);
        lua_setfield(L, -3, name.c_str());
        lua_getglobal(L, "require");
        lua_pushstring(L, name.c_str());
        if (lua_pcall(L, 1, 0, 0) != 0) {
            const char* message = lua_tostring(L, -1);
            engine::LuaStack::reportError(("the reload of module " + name).c_str(), message);
            lua_pop(L, 1);
            // A broken save keeps the module as it was.
            lua_setfield(L, -2, name.c_str());
            lua_pop(L, 1);
            return kFailed;
        }
        lua_pop(L, 2);
        ENGINE_LOGI(kTag, "module %s reloaded from %s", name.c_str(), full.c_str());
        return kReloaded;
    }
    return kNotLoaded;
}
