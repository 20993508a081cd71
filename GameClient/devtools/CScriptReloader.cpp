// Lua hot reload (see CScriptReloader.h).
#include "GameClient/devtools/CScriptReloader.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <lua.hpp>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/ScriptSupport.h"
#include "engine/resources/FileUtils.h"
#include "engine/script/LuaEngine.h"
#include "engine/script/LuaStack.h"

namespace {

const char* const kTag = "reload";

std::string canonical(const std::string& path) {
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

// Writes every field of the table at `from` into the table at `into` (raw, so a module's own
// metatable is not asked). Fields the new version no longer has stay: they may be state the
// scripts put there. The metatable is taken over when the new version sets one.
void patchTable(lua_State* L, int into, int from) {
    lua_pushnil(L);
    while (lua_next(L, from) != 0) {
        lua_pushvalue(L, -2);
        lua_insert(L, -2);
        lua_rawset(L, into);
    }
    if (lua_getmetatable(L, from)) lua_setmetatable(L, into);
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
        // Stack: package.loaded, the old value. A module table is patched in place so that the
        // references scripts hold (`local mod = require(...)`) see the new code.
        lua_getfield(L, -2, name.c_str());
        if (lua_istable(L, -1) && lua_istable(L, -2) && !lua_rawequal(L, -1, -2)) {
            patchTable(L, lua_gettop(L) - 1, lua_gettop(L));
            lua_pop(L, 1);
            lua_setfield(L, -2, name.c_str());
        } else {
            lua_pop(L, 2);
        }
        lua_pop(L, 1);
        ENGINE_LOGI(kTag, "module %s reloaded from %s", name.c_str(), full.c_str());
        return kReloaded;
    }
    return kNotLoaded;
}
