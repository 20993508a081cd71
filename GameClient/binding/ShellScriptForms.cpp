// Script forms of the global client (see the header).
#include "GameClient/binding/ShellScriptForms.h"

#include "GameClient/binding/ScriptTextArgument.h"
#include "GameClient/shell/CGlobalClient.h"

namespace shell_binding {

engine::Size GetFontSize(CGlobalClient* self, lua_State* L, lua_Object text, lua_Object font, float size) {
    bool ok = true;
    const char* t = client_binding::nullableText(L, text, "GetFontSize", &ok);
    // The font is read only if the text was accepted, so a call with two wrong arguments raises
    // one error, for the first of them.
    const char* f = ok ? client_binding::nullableText(L, font, "GetFontSize", &ok) : nullptr;
    return ok ? self->GetFontSize(t, f, size) : engine::Size(0, 0);
}

engine::Sprite* GetSprite(CGlobalClient* self, lua_State* L, lua_Object name) {
    bool ok = true;
    const char* text = client_binding::nullableText(L, name, "GetSprite", &ok);
    // A nil name leaves ok true and still reaches the client as null; a value of the wrong type
    // skips the call.
    return ok ? self->GetSprite(text) : nullptr;
}

}  // namespace shell_binding
