// Script forms of the scrolling containers' delegate accessors: a table delegate becomes a script
// handler (a C closure holding the table) that the view owns.
#include "GameClient/binding/ContainerScriptForms.h"

#include <string>

#include "GameClient/containers/XPage.h"
#include "GameClient/containers/XSuperScrollView.h"
#include "engine/base/Assert.h"
#include "engine/script/LuaStack.h"

namespace containers_binding {

namespace {

// The handler: (view, operation name) -> table:operation(view) when the table has that function.
int dispatch(lua_State* L) {
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_pushvalue(L, 2);
    lua_gettable(L, -2);
    if (!lua_isfunction(L, -1)) return 0;
    lua_insert(L, -2);    // function, table
    lua_pushvalue(L, 1);  // function, table, view
    lua_call(L, 2, 1);
    return 1;
}

// True when the view took the value; false for a value of no delegate form.
bool setScriptForm(XScrollViewBase* self, lua_State* L, int index) {
    if (lua_isnoneornil(L, index)) {
        self->setScriptDelegateHandler(0);
        return true;
    }
    if (!lua_istable(L, index)) return false;
    lua_pushvalue(L, index);
    lua_pushcclosure(L, dispatch, 1);
    const int handler = engine::registerScriptFunction(L, engine::ScriptFunction{lua_gettop(L)});
    lua_pop(L, 1);
    if (handler) self->setScriptDelegateHandler(handler);
    return true;
}

// Pushes the table of the view's script delegate; false (nothing pushed) without one.
bool pushScriptForm(XScrollViewBase* self, lua_State* L) {
    const int handler = self->getScriptDelegateHandler();
    engine::LuaStack* stack = engine::LuaStack::fromState(L);
    if (!handler || !stack || !stack->pushHandler(handler)) return false;
    if (!lua_getupvalue(L, -1, 1)) {
        lua_pop(L, 1);
        return false;
    }
    lua_remove(L, -2);
    return true;
}

template <typename View, typename Delegate>
void setAny(View* self, lua_State* L, int index, const char* delegateType, const char* message) {
    tolua_Error error;
    if (lua_isuserdata(L, index) && tolua_isusertype(L, index, delegateType, 0, &error)) {
        self->setDelegate(static_cast<Delegate*>(tolua_tousertype(L, index, nullptr)));
        return;
    }
    if (!setScriptForm(self, L, index)) {
        // The binding's own argument-error text, as for a failed generated check.
        const std::string text = std::string("error in function 'setDelegate'.\n     argument #2 is '") +
                                 luaL_typename(L, index) + "'; " + message + ".";
        engine::scriptAssert(text.c_str(), __FILE__, __func__, __LINE__);
    }
}

template <typename View>
int getAny(View* self, lua_State* L, const char* delegateType) {
    if (self->getDelegate())
        tolua_pushusertype(L, self->getDelegate(), delegateType);
    else if (!pushScriptForm(self, L))
        lua_pushnil(L);
    return lua_gettop(L);
}

}  // namespace

void setDelegate(XSuperScrollView* self, lua_State* L, int delegate) {
    setAny<XSuperScrollView, XSuperScrollViewDelegate>(
        self, L, delegate, "XSuperScrollViewDelegate",
        "a table, an XSuperScrollViewDelegate or nil expected");
}

void setDelegate(XPage* self, lua_State* L, int delegate) {
    setAny<XPage, XPageDelegate>(self, L, delegate, "XPageDelegate",
                                 "a table, an XPageDelegate or nil expected");
}

int getDelegate(XSuperScrollView* self, lua_State* L) {
    return getAny(self, L, "XSuperScrollViewDelegate");
}

int getDelegate(XPage* self, lua_State* L) {
    return getAny(self, L, "XPageDelegate");
}

}  // namespace containers_binding
