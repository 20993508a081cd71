// The open function of the script tests' generated package (ScriptTestBinding.pkg).
#pragma once

#include <lua.hpp>

int tolua_scripttest_open(lua_State* L);
