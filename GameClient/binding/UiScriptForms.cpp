// Script forms of the ui classes' operations.
#include "GameClient/binding/UiScriptForms.h"

#include <tinyxml.h>

#include "GameClient/binding/ScriptTextArgument.h"
#include "GameClient/ui/CWndSysHelper.h"
#include "GameClient/ui/CXmlParser.h"
#include "GameClient/ui/XEdit.h"
#include "GameClient/ui/XLabel.h"
#include "GameClient/ui/XLabelEx.h"
#include "GameClient/ui/XMainWnd.h"
#include "GameClient/ui/XWindow.h"
#include "engine/scene/Node.h"
#include "engine/script/ToluaCollector.h"

namespace ui_binding {

void registerScriptTapHandler(XWindow* self, lua_State* L, engine::ScriptFunction handler) {
    const int id = engine::registerScriptFunction(L, handler);
    // An id of zero means the function was not registered; the window then keeps the handler it
    // had.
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
        // The native call hands back a plain Node pointer, which says nothing of the widget's
        // class, so the script type is looked up from the object itself.
        const char* type = engine::scriptTypeNameOf(node);
        engine::pushScriptRef(L, node, type ? type : "Node");
    }
    // The value just pushed is on top, so the stack height is its index.
    return lua_gettop(L);
}

namespace {

// Shared gate of LinkEndChild and both addChild forms. It has to pass before the collector's claim
// is dropped: a refused node joins no tree, and without that claim nothing would be left to free
// it.
bool canLink(const TiXmlNode* parent, const TiXmlNode* node) {
    if (!parent || !node || node->Type() == TiXmlNode::TINYXML_DOCUMENT || node->Parent()) return false;
    // Climbs from the parent, itself included, to the root. Linking A under A, or under A's own
    // grandchild, meets A on the way and is refused, since the links would form a cycle.
    for (const TiXmlNode* p = parent; p; p = p->Parent())
        if (p == node) return false;
    return true;
}

}  // namespace

TiXmlNode* LinkEndChild(TiXmlNode* self, lua_State* L, TiXmlNode* node) {
    if (!canLink(self, node)) return nullptr;
    engine::dropCollectorClaim(L, node);  // the tree owns it now
    return self->LinkEndChild(node);
}

void addChild(CXmlParser* self, lua_State* L, TiXmlNode* node) {
    // The document is the parent in this form, so the ancestor walk has a single step.
    if (!self->GetDocument() || !canLink(self->GetDocument(), node)) return;
    engine::dropCollectorClaim(L, node);  // the tree owns it now
    self->addChild(node);
}

void addChild(CXmlParser* self, lua_State* L, TiXmlNode* parent, TiXmlNode* node) {
    // The document only has to exist here; the ancestor walk starts at the given parent.
    if (!self->GetDocument() || !canLink(parent, node)) return;
    engine::dropCollectorClaim(L, node);  // the tree owns it now
    self->addChild(parent, node);
}

void deleteNode(TiXmlNode* self, lua_State* L) {
    // This and the next step work on the live node and its subtree, so both must come before the
    // deletion.
    engine::dropCollectorClaim(L, self);  // deleted here, not again by the collector
    // Its value and those of the nodes below turn into null objects: they all die here.
    CXmlParser::ForgetScriptNodes(self);
    if (TiXmlNode* parent = self->Parent())
        parent->RemoveChild(self);  // deletes it
    else
        delete self;
}

engine::Sprite* GetSprite(CWndSysHelper* self, lua_State* L, lua_Object name) {
    bool ok = true;
    const char* text = client_binding::nullableText(L, name, "GetSprite", &ok);
    return ok ? self->GetSprite(text) : nullptr;
}

TiXmlElement* GetNodeByProp(CXmlParser* self, lua_State* L, lua_Object attr, lua_Object value) {
    bool ok = true;
    const char* a = client_binding::nullableText(L, attr, "GetNodeByProp", &ok);
    // After a wrong attribute the value is not read, so the error names the attribute's argument.
    const char* v = ok ? client_binding::nullableText(L, value, "GetNodeByProp", &ok) : nullptr;
    return ok ? self->GetNodeByProp(a, v) : nullptr;
}

void SetWindowText(XWindow* self, lua_State* L, lua_Object text) {
    bool ok = true;
    const char* t = client_binding::nullableText(L, text, "SetWindowText", &ok);
    // The argument error is raised after this function has returned, so ok has to hold back the
    // native call; nil keeps ok true and passes null on.
    if (ok) self->SetWindowText(t);
}

void SetFontName(XLabel* self, lua_State* L, lua_Object name) {
    bool ok = true;
    const char* n = client_binding::nullableText(L, name, "SetFontName", &ok);
    if (ok) self->SetFontName(n);
}

void SetFontName(XEdit* self, lua_State* L, lua_Object name) {
    bool ok = true;
    const char* n = client_binding::nullableText(L, name, "SetFontName", &ok);
    if (ok) self->SetFontName(n);
}

void setFontName(XLabelEx* self, lua_State* L, lua_Object name) {
    bool ok = true;
    const char* n = client_binding::nullableText(L, name, "setFontName", &ok);
    if (ok) self->setFontName(n);
}

}  // namespace ui_binding
