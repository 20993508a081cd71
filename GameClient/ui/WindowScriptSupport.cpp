// The window system's two script-engine operations, written on the Lua engine's public helpers.
#include "GameClient/ui/WindowScriptSupport.h"

#include "GameClient/ui/CMyTouchScriptHandlerEntry.h"
#include "GameClient/ui/XMainWnd.h"
#include "GameClient/ui/XWindow.h"
#include "engine/base/RefPtr.h"
#include "engine/input/Touch.h"
#include "engine/platform/Director.h"
#include "engine/script/LuaEngine.h"

namespace {
// The current script engine when it is the Lua engine.
engine::LuaEngine* luaEngine() {
    return dynamic_cast<engine::LuaEngine*>(engine::ScriptEngineManager::instance().getScriptEngine());
}
}  // namespace

int WindowScriptSupport::executeMyEvent(XWindow* window) {
    if (!window) return 0;
    const int handler = window->getScriptTapHandler();
    if (handler <= 0) return 0;
    engine::LuaEngine* lua = luaEngine();
    if (!lua) return 0;
    // The handler may close the window's screen.
    engine::RefPtr<XWindow> keep(window);
    engine::LuaStack* stack = lua->getStack();
    stack->pushInt(window->getTag());
    stack->pushObject(window, "XWindow");
    return stack->executeFunctionByHandler(handler, 2);
}

int WindowScriptSupport::executeXWindowTouchEvent(XMainWnd* window, int eventType, engine::Touch* touch) {
    static const char* const kEventNames[] = {"began", "moved", "ended", "cancelled"};
    if (!window || !touch || eventType < 0 || eventType > 3) return 0;
    CMyTouchScriptHandlerEntry* entry = window->getScriptTouchHandlerEntry();
    if (!entry || entry->getHandler() == 0) return 0;
    engine::LuaEngine* lua = luaEngine();
    if (!lua) return 0;
    // The handler may unregister itself or close the screen while it runs.
    engine::RefPtr<XMainWnd> keepWindow(window);
    engine::RefPtr<CMyTouchScriptHandlerEntry> keepEntry(entry);
    const engine::Point location = engine::Director::instance().convertToGL(touch->getLocationInView());
    engine::LuaStack* stack = lua->getStack();
    stack->pushString(kEventNames[eventType]);
    stack->pushNumber(location.x);
    stack->pushNumber(location.y);
    return stack->executeFunctionByHandler(entry->getHandler(), 3);
}
