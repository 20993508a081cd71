// Script forms of the HTTP request's operations where the script-facing arguments differ from the
// native ones (a Lua function as the listener, a binary-safe body, the body pushed as a Lua string,
// text arguments that may be nil).
// Called only by the generated binding; `L` is the calling script's state.
#pragma once

#include "engine/script/ToluaSupport.h"

struct lua_State;
class HTTPRequest;

namespace update_binding {

// createWithUrlLua(handler, url, method): the function becomes the request's listener; nil when
// the function cannot be registered or the URL is refused (a nil URL: " - invalid url").
HTTPRequest* createWithUrlLua(lua_State* L, engine::ScriptFunction handler, lua_Object url, int method);
// Text arguments that may be nil, handed to the request as null: a nil URL, header line, key or
// body is the request's own failed precondition (" - invalid url", " - invalid header", " - invalid
// key", " - invalid post data"); a nil value is stored as an empty one.
void setRequestUrl(HTTPRequest* self, lua_State* L, lua_Object url);
void addRequestHeader(HTTPRequest* self, lua_State* L, lua_Object line);
void addPOSTValue(HTTPRequest* self, lua_State* L, lua_Object key, lua_Object value);
// setPOSTData(data): every byte of the script string, zero bytes included.
void setPOSTData(HTTPRequest* self, lua_State* L, lua_Object data);
// getResponseDataLua(): the whole body as one string (nil when not completed); returns the stack
// index of the pushed value for the generated code to hand back.
int getResponseDataLua(HTTPRequest* self, lua_State* L);

}  // namespace update_binding
