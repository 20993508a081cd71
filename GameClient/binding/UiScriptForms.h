// Script forms of the ui classes' operations where the script-facing arguments differ from the
// native ones: script functions become handler ids owned by the window, and a created widget is
// handed back under its most derived script type. Called only by the generated binding.
#pragma once

#include "engine/script/ToluaSupport.h"

class CWndSysHelper;
class TiXmlElement;
class XMainWnd;
class XWindow;

namespace ui_binding {

// The window owns the handler; registering replaces (and releases) the previous one.
void registerScriptTapHandler(XWindow* self, lua_State* L, engine::ScriptFunction handler);
void registerScriptTouchHandler(XMainWnd* self, lua_State* L, engine::ScriptFunction handler,
                                bool isMultiTouches, int priority, bool swallowsTouches);
// CreateXWindow's result (nil on failure) pushed as its most derived bound class ("XContainer",
// "XButton", ...; "Node" for classes the scripts do not know); returns its stack index.
int CreateXWindow(CWndSysHelper* self, lua_State* L, XWindow* parent, TiXmlElement* element);

}  // namespace ui_binding
