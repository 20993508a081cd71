// Reading a text argument that may be nil (see the header).
#include "GameClient/binding/ScriptTextArgument.h"

#include <lua.hpp>
#include <string>

#include "engine/script/ScriptCallState.h"

namespace client_binding {

const char* nullableText(lua_State* L, int index, const char* function, bool* ok, size_t* length) {
    if (length) *length = 0;
    // tolua hands a missing lua_Object argument over as index 0.
    if (index <= 0 || index > lua_gettop(L) || lua_isnil(L, index)) return nullptr;
    const int type = lua_type(L, index);
    if (type != LUA_TSTRING && type != LUA_TNUMBER) {
        // The binding's own text for a mismatched argument, so that scripts see one form.
        const std::string message = std::string("error in function '") + function + "'.\n     argument #" +
                                    std::to_string(index) + " is '" + lua_typename(L, type) +
                                    "'; 'string' expected.";
        engine::ScriptCallState::raiseLater(message.c_str());
        *ok = false;
        return nullptr;
    }
    size_t bytes = 0;
    const char* text = lua_tolstring(L, index, &bytes);
    if (length) *length = bytes;
    return text;
}

}  // namespace client_binding
