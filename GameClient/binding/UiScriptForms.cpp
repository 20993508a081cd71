// Script forms of the ui classes' operations.
#include "GameClient/binding/UiScriptForms.h"

#include "GameClient/ui/CWndSysHelper.h"
#include "GameClient/ui/XMainWnd.h"
#include "GameClient/ui/XWindow.h"
#include "engine/scene/Node.h"

namespace ui_binding {

void registerScriptTapHandler(XWindow* self, lua_State* L, engine::ScriptFunction handler) {
    const int id = engine::registerScriptFunction(L, handler);
    if (id) self->registerScriptTapHandler(id);
}

void registerScriptTouchHandler(XMainWnd* self, lua_State* L, engine::ScriptFunction handler,
                                bool isMultiTouches, int priority, bool swallowsTouches) {
    const int id = engine::registerScriptFunction(L, handler);
    if (id) self->registerScriptTouchHandler(id, isMultiTouches, priority, swallowsTouches);
}

int CreateXWindow(CWndSysHelper* self, lua_State* L, XWindow* parent, TiXmlElement* element) {
    engine::Node* node = self->CreateXWindow(parent, element);
    if (!node) {
        lua_pushnil(L);
    } else {
        const char* type = engine::scriptTypeNameOf(node);
        engine::pushScriptRef(L, node, type ? type : "Node");
    }
    return lua_gettop(L);
}

}  // namespace ui_binding
