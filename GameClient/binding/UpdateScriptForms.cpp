// Script forms of the HTTP request.
#include "GameClient/binding/UpdateScriptForms.h"

#include <lua.hpp>

#include "GameClient/binding/ScriptTextArgument.h"
#include "GameClient/update/HTTPRequest.h"

namespace update_binding {

HTTPRequest* createWithUrlLua(lua_State* L, engine::ScriptFunction handler, lua_Object url, int method) {
    bool ok = true;
    const char* text = client_binding::nullableText(L, url, "createWithUrlLua", &ok);
    // The URL is checked before the function is registered, so a wrong type leaves here with no
    // handler id to release.
    if (!ok) return nullptr;
    const int id = engine::registerScriptFunction(L, handler);
    if (!id) return nullptr;
    // A refused request releases the handler with itself.
    return HTTPRequest::createWithUrlLua(id, text, method);
}

void setRequestUrl(HTTPRequest* self, lua_State* L, lua_Object url) {
    bool ok = true;
    const char* text = client_binding::nullableText(L, url, "setRequestUrl", &ok);
    if (ok) self->setRequestUrl(text);
}

void addRequestHeader(HTTPRequest* self, lua_State* L, lua_Object line) {
    bool ok = true;
    const char* text = client_binding::nullableText(L, line, "addRequestHeader", &ok);
    if (ok) self->addRequestHeader(text);
}

void addPOSTValue(HTTPRequest* self, lua_State* L, lua_Object key, lua_Object value) {
    bool ok = true;
    const char* k = client_binding::nullableText(L, key, "addPOSTValue", &ok);
    const char* v = ok ? client_binding::nullableText(L, value, "addPOSTValue", &ok) : nullptr;
    // Both arguments must be accepted before anything is stored; a good key with a value of the
    // wrong type, such as a table, adds nothing.
    if (ok) self->addPOSTValue(k, v);
}

void setPOSTData(HTTPRequest* self, lua_State* L, lua_Object data) {
    bool ok = true;
    size_t length = 0;
    const char* bytes = client_binding::nullableText(L, data, "setPOSTData", &ok, &length);
    if (!ok) return;
    // Nil or a missing argument takes this branch. An empty string gives a non-null pointer and
    // goes on to the sized call with length 0.
    if (!bytes) {
        self->setPOSTData(nullptr);  // reported as invalid post data
        return;
    }
    // The length goes along because a body may hold zero bytes: for an "a", a zero byte and a "b"
    // it is 3, where a terminator search would stop at 1.
    self->setPOSTData(bytes, length);
}

int getResponseDataLua(HTTPRequest* self, lua_State* L) {
    self->getResponseDataLua(L);
    return lua_gettop(L);
}

}  // namespace update_binding
