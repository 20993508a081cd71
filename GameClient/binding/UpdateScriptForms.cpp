// Script forms of the HTTP request.
#include "GameClient/binding/UpdateScriptForms.h"

#include <lua.hpp>

#include "GameClient/update/HTTPRequest.h"
#include "engine/script/ScriptSupport.h"

namespace update_binding {

// The handler is registered first because the request is created with its id. If the request is
// refused, no object exists to own that id, so it is removed here.
HTTPRequest* createWithUrlLua(lua_State* L, engine::ScriptFunction handler, const char* url, int method) {
    const int id = engine::registerScriptFunction(L, handler);
    if (!id) return nullptr;
    HTTPRequest* request = HTTPRequest::createWithUrlLua(id, url, method);
    if (!request) {
        if (engine::ScriptEngineProtocol* scripts =
                engine::ScriptEngineManager::instance().getScriptEngine()) {
            scripts->removeScriptHandler(id);
        }
    }
    return request;
}

void setPOSTData(HTTPRequest* self, lua_State* L, const char* data) {
    size_t length = 0;
    // The length comes from Lua, since `data` alone would end at the first zero byte: a script
    // string of "a", zero, "b" gives 3 bytes. Null comes back when the argument is neither a
    // string nor a number.
    const char* bytes = lua_tolstring(L, 2, &length);
    if (!bytes) {
        self->setPOSTData(nullptr);  // reported as invalid post data
        return;
    }
    self->setPOSTData(bytes, length);
}

int getResponseDataLua(HTTPRequest* self, lua_State* L) {
    self->getResponseDataLua(L);
    return lua_gettop(L);
}

}  // namespace update_binding
