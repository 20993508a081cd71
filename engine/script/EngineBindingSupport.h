// What the generated engine binding (engine.pkg) needs besides the headers of the bound classes,
// which its parts include themselves: the script forms, and the text conversion below. Included
// only there.
#pragma once

#include "engine/script/ScriptBindingHelpers.h"

// The engine's functions take strings as std::string: a nil argument (which tolua++ lets through
// as a null pointer) arrives as "" instead of a null that could not become a std::string.
#undef tolua_tostring
#define tolua_tostring(L, narg, def) ::engine::toluaToStringOrEmpty(L, narg, def)
namespace engine {
inline const char* toluaToStringOrEmpty(lua_State* L, int narg, const char* def) {
    const char* text = (::tolua_tostring)(L, narg, def);
    return text ? text : "";
}
}  // namespace engine
