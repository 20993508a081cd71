// Script forms of the HTTP request's operations where the script-facing arguments differ from the
// native ones (a Lua function as the listener, a binary-safe body, the body pushed as a Lua string).
// Called only by the generated binding; `L` is the calling script's state.
#pragma once

#include "engine/script/ToluaSupport.h"

struct lua_State;
class HTTPRequest;

namespace update_binding {

// createWithUrlLua(handler, url, method): the function becomes the request's listener; nil when
// the function cannot be registered or the URL is refused.
HTTPRequest* createWithUrlLua(lua_State* L, engine::ScriptFunction handler, const char* url, int method);
// setPOSTData(data): every byte of the script string (argument 2), zero bytes included.
void setPOSTData(HTTPRequest* self, lua_State* L, const char* data);
// getResponseDataLua(): the whole body as one string (nil when not completed); returns the stack
// index of the pushed value for the generated code to hand back.
int getResponseDataLua(HTTPRequest* self, lua_State* L);

}  // namespace update_binding

using namespace update_binding;
