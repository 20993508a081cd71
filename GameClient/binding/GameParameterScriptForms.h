// Setters of SGameParameter's text fields for the generated binding: the generator's own setter of
// a char array asks for a table, so these replace it (the generator's TOLUA_DISABLE_ switch) and
// copy a script string into the 80-byte field, cut at a character boundary. Included only by the
// generated binding, after tolua++.h.
#pragma once

#include <tolua++.h>

#include "GameClient/shell/SGameParameter.h"

#define GAME_PARAMETER_TEXT_SETTER(field)                                                                   \
    static int tolua_set_SGameParameter_##field(lua_State* L) {                                             \
        SGameParameter* self = static_cast<SGameParameter*>(tolua_tousertype(L, 1, 0));                     \
        tolua_Error err;                                                                                    \
        if (!self) tolua_error(L, "invalid 'self' in accessing variable '" #field "'", nullptr);            \
        if (!tolua_isstring(L, 2, 0, &err)) tolua_error(L, "#vinvalid type in variable assignment.", &err); \
        copyParameterText(self->field, tolua_tostring(L, 2, 0), #field);                                    \
        return 0;                                                                                           \
    }

#define TOLUA_DISABLE_tolua_set_SGameParameter_szServerIP
#define TOLUA_DISABLE_tolua_set_SGameParameter_versionUrl
#define TOLUA_DISABLE_tolua_set_SGameParameter_resUrl
#define TOLUA_DISABLE_tolua_set_SGameParameter_versionApkUrl
#define TOLUA_DISABLE_tolua_set_SGameParameter_apkUrl
#define TOLUA_DISABLE_tolua_set_SGameParameter_loginIp
#define TOLUA_DISABLE_tolua_set_SGameParameter_resDir
GAME_PARAMETER_TEXT_SETTER(szServerIP)
GAME_PARAMETER_TEXT_SETTER(versionUrl)
GAME_PARAMETER_TEXT_SETTER(resUrl)
GAME_PARAMETER_TEXT_SETTER(versionApkUrl)
GAME_PARAMETER_TEXT_SETTER(apkUrl)
GAME_PARAMETER_TEXT_SETTER(loginIp)
GAME_PARAMETER_TEXT_SETTER(resDir)
