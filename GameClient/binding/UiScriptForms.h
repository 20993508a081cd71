// Script forms of the ui classes' operations where the script-facing arguments differ from the
// native ones: script functions become handler ids owned by the window, and a created widget is
// handed back under its most derived script type. Called only by the generated binding.
#pragma once

#include "engine/script/ToluaSupport.h"

class CWndSysHelper;
class CXmlParser;
class TiXmlElement;
class TiXmlNode;
class XEdit;
class XLabel;
class XLabelEx;
class XMainWnd;
class XWindow;
namespace engine {
class Sprite;
}

namespace ui_binding {

// The window owns the handler; registering replaces (and releases) the previous one.
void registerScriptTapHandler(XWindow* self, lua_State* L, engine::ScriptFunction handler);
void registerScriptTouchHandler(XMainWnd* self, lua_State* L, engine::ScriptFunction handler,
                                bool isMultiTouches, int priority, bool swallowsTouches);
// CreateXWindow's result (nil on failure) pushed as its most derived bound class ("XContainer",
// "XButton", ...; "Node" for classes the scripts do not know); returns its stack index.
int CreateXWindow(CWndSysHelper* self, lua_State* L, XWindow* parent, TiXmlElement* element);

// XML nodes. A node joins a tree only when it is free (no parent, not a document) and would not
// become its own ancestor; the tree then owns it, so the collector stops owning it (a node made with
// new_local or the call form is not deleted a second time). LinkEndChild returns the node, or nil
// when it was refused.
TiXmlNode* LinkEndChild(TiXmlNode* self, lua_State* L, TiXmlNode* node);
void addChild(CXmlParser* self, lua_State* L, TiXmlNode* node);
void addChild(CXmlParser* self, lua_State* L, TiXmlNode* parent, TiXmlNode* node);
// delete(): a node still in a tree is unlinked from its parent first, so the tree is not left
// pointing at freed memory; the collector forgets it.
void deleteNode(TiXmlNode* self, lua_State* L);

// Text arguments that may be nil: a nil name gives no sprite; GetNodeByProp with a nil attribute
// or value finds nothing.
engine::Sprite* GetSprite(CWndSysHelper* self, lua_State* L, lua_Object name);
TiXmlElement* GetNodeByProp(CXmlParser* self, lua_State* L, lua_Object attr, lua_Object value);
// A nil (or absent) caption or font name leaves the window as it was: every window's
// SetWindowText, whatever the class that overrides it, and the font names of the label, the
// rich-text label and the edit box ignore a null text.
void SetWindowText(XWindow* self, lua_State* L, lua_Object text);
void SetFontName(XLabel* self, lua_State* L, lua_Object name);
void SetFontName(XEdit* self, lua_State* L, lua_Object name);
void setFontName(XLabelEx* self, lua_State* L, lua_Object name);

}  // namespace ui_binding
