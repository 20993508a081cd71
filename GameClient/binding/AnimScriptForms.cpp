// Script forms of the animation player (see the header).
#include "GameClient/binding/AnimScriptForms.h"

#include <string>
#include <vector>

#include "GameClient/anim/CAnimateParser.h"
#include "engine/script/ScriptCallState.h"

namespace anim_binding {

// Errors go through raiseLater and a null return, since a direct Lua error may jump out without
// running the destructors of the string and vector here.
engine::Sprite* getSpriteByPath(CAnimateParser* self, lua_State* L, int tableIndex) {
    if (!lua_istable(L, tableIndex)) {
        const std::string message =
            std::string("error in function 'getSpriteByPath'.\n     argument #2 is '") +
            luaL_typename(L, tableIndex) + "'; expects an array of path components.";
        engine::ScriptCallState::raiseLater(message.c_str());
        return nullptr;
    }
    // An empty table gives count 0, and an empty path is passed on to the parser.
    const int count = static_cast<int>(lua_objlen(L, tableIndex));
    std::vector<std::string> path;
    path.reserve(static_cast<size_t>(count));
    for (int i = 1; i <= count; ++i) {
        lua_rawgeti(L, tableIndex, i);
        size_t len = 0;
        // The exact type test refuses numbers, which lua_tolstring would otherwise convert in
        // place inside the script's table.
        const char* text = lua_type(L, -1) == LUA_TSTRING ? lua_tolstring(L, -1, &len) : nullptr;
        // Copied before the pop, while the stack still keeps the Lua string alive.
        if (text) path.emplace_back(text, len);
        lua_pop(L, 1);
        if (!text) {
            engine::ScriptCallState::raiseLater(
                "error in function 'getSpriteByPath'.\n     argument #2: path components must be strings.");
            return nullptr;
        }
    }
    return self->getSpriteByPath(path);
}

}  // namespace anim_binding
