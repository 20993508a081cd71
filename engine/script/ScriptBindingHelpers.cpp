// The engine binding's adapters (see ScriptBindingHelpers.h).
#include "engine/script/ScriptBindingHelpers.h"

#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/actions/CallFunc.h"
#include "engine/actions/CallFuncN.h"
#include "engine/actions/FiniteTimeAction.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/platform/NotificationCenter.h"
#include "engine/platform/Scheduler.h"
#include "engine/resources/FileUtils.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "engine/script/LuaStack.h"
#include "engine/script/ScriptCallState.h"

namespace engine {
namespace binding {
namespace {

// Adapts engine calls to Lua for the script binding: tables become vectors, numbers become checked
// enum values and script functions become handler ids. Bad arguments mostly go through fail, which
// leaves a script error pending so that the adapter can return normally, while the Rect field
// accessors raise theirs at once. A handler id is left to the engine object that takes it, and
// where creation or registration is seen to fail the adapter releases it. Timer handlers are
// remembered here until their entry is unscheduled. Formats given to fail take the function name
// first and the optional number second.
void fail(const char* format, const char* function, int number = 0) {
    char message[256];
    std::snprintf(message, sizeof message, format, function, number);
    ScriptCallState::raiseLater(message);
}

// Goes through the LuaStack that owns the state, because the function and the handler count live
// there. A state without one is ignored.
void releaseHandler(lua_State* L, int handler) {
    if (LuaStack* stack = LuaStack::fromState(L)) stack->removeHandler(handler);
}

// Reads an array of finite-time actions; false (script error pending) when it is not one.
bool readActions(lua_State* L, int tableIndex, const char* function, std::vector<FiniteTimeAction*>* out) {
    if (!lua_istable(L, tableIndex)) {
        fail("%s: expects a table of actions", function);
        return false;
    }
    // Only the array part counts, so a table with nothing but named fields has length 0 and is
    // refused like an empty one.
    int count = static_cast<int>(lua_objlen(L, tableIndex));
    if (count == 0) {
        fail("%s: the table holds no action", function);
        return false;
    }
    for (int i = 1; i <= count; ++i) {
        lua_rawgeti(L, tableIndex, i);
        int element = lua_gettop(L);  // tolua++'s checks want absolute indices
        tolua_Error error;
        void* action = nullptr;
        // Nil is tested apart because tolua's check accepts it for any user type.
        if (!lua_isnil(L, element) && tolua_isusertype(L, element, "FiniteTimeAction", 0, &error)) {
            action = tolua_tousertype(L, element, nullptr);
        }
        // Popping does not lose the action: the table still holds the script value. Doing it
        // before the test keeps the stack balanced on both paths.
        lua_pop(L, 1);
        // Null for nil, for a value of another type, and for a script value whose object was
        // destroyed and its pointer cleared.
        if (!action) {
            fail("%s: element %d is not a live finite-time action", function, i);
            return false;
        }
        // A later bad element leaves the earlier ones in the vector, so callers must not use it
        // after false.
        out->push_back(static_cast<FiniteTimeAction*>(action));
    }
    return true;
}

// Alignment numbers 0..2; false (script error pending) otherwise.
bool validAlignment(int alignment, const char* function) {
    // Callers cast the number straight to an alignment enum, so -1 or 3 has to be stopped here.
    if (alignment >= 0 && alignment <= 2) return true;
    fail("%s: alignment %d is not 0, 1 or 2", function, alignment);
    return false;
}

// Script timer entries and the handlers they own.
std::unordered_map<unsigned, int>& timerHandlers() {
    // Scripts cancel a timer by its entry id, but the registry needs the handler id, so this maps
    // the first to the second.
    static std::unordered_map<unsigned, int> handlers;
    return handlers;
}

// Hands the script a copy of the field, not a view into the rect: changing the returned value
// leaves the rect as it was until the script assigns the field back.
template <typename Value, Value Rect::*field>
int getRectField(lua_State* L, const char* type, const char* selfError) {
    auto* rect = static_cast<Rect*>(tolua_tousertype(L, 1, nullptr));
    // tolua_error does not return, so the rect is not null below.
    if (!rect) tolua_error(L, selfError, nullptr);
    tolua_pushusertype(L, new Value(rect->*field), type);
    // Makes Lua the owner of the new copy, which is deleted when its script value is collected.
    // Without this each read would leak one.
    tolua_register_gc(L, lua_gettop(L));
    return 1;
}

template <typename Value, Value Rect::*field>
int setRectField(lua_State* L, const char* type, const char* selfError) {
    auto* rect = static_cast<Rect*>(tolua_tousertype(L, 1, nullptr));
    tolua_Error error;
    if (!rect) tolua_error(L, selfError, nullptr);
    // tolua's check lets nil pass, and nil has no object to copy from, so it is refused
    // separately.
    if (lua_isnil(L, 2) || !tolua_isusertype(L, 2, type, 0, &error)) {
        tolua_error(L, "#vinvalid type in variable assignment.", &error);
    }
    // Copies the value, so the rect keeps no link to the script's object.
    rect->*field = *static_cast<const Value*>(tolua_tousertype(L, 2, nullptr));
    return 0;
}

// A lua_CFunction receives nothing but the state, so each accessor needs a plain function that
// fixes the field, the type name and the error text.
int getOriginField(lua_State* L) {
    return getRectField<Point, &Rect::origin>(L, "Point", "invalid 'self' in accessing variable 'origin'");
}
int setOriginField(lua_State* L) {
    // Under the const name tolua accepts both const and plain values, which is enough because the
    // value is only read.
    return setRectField<Point, &Rect::origin>(L, "const Point",
                                              "invalid 'self' in accessing variable 'origin'");
}
int getSizeField(lua_State* L) {
    return getRectField<Size, &Rect::size>(L, "Size", "invalid 'self' in accessing variable 'size'");
}
int setSizeField(lua_State* L) {
    return setRectField<Size, &Rect::size>(L, "const Size", "invalid 'self' in accessing variable 'size'");
}

// Puts name -> function into the class metatable's accessor table (".get" / ".set").
void setAccessor(lua_State* L, int classIndex, const char* table, const char* name, lua_CFunction function) {
    lua_pushstring(L, table);
    // A raw read, so that an accessor table reached through a metatable is not mistaken for the
    // class's own and changed for other classes.
    lua_rawget(L, classIndex);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushstring(L, table);
        // The copy goes into the class and the original stays on top, so both paths reach the
        // write below with the accessor table there. The class index must be absolute because of
        // the pushes in between.
        lua_pushvalue(L, -2);
        lua_rawset(L, classIndex);
    }
    lua_pushstring(L, name);
    lua_pushcfunction(L, function);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

}  // namespace

void installValueFields(lua_State* L) {
    int top = lua_gettop(L);
    luaL_getmetatable(L, "Rect");
    // Does nothing while the Rect class is not registered, so this has to run after the class
    // bindings are set up.
    if (lua_istable(L, -1)) {
        int rect = lua_gettop(L);
        setAccessor(L, rect, ".get", "origin", getOriginField);
        setAccessor(L, rect, ".set", "origin", setOriginField);
        setAccessor(L, rect, ".get", "size", getSizeField);
        setAccessor(L, rect, ".set", "size", setSizeField);
    }
    lua_settop(L, top);
}

// Raises the object's own count and, beside it, the count of references the script holds. release
// and autorelease check the second before they touch the first.
void retain(Ref* object) {
    object->retain();
    object->addScriptReference();
}

void release(Ref* object) {
    // Taken back before the real release, which may destroy the object. After one retain() a
    // second release() fails here, so a script cannot drop a reference that C++ code holds.
    if (!takeBackScriptReference(object)) {
        ScriptCallState::raiseLater(
            "release: the script holds no reference to this object (take one with retain())");
        return;
    }
    object->release();
}

Ref* autorelease(Ref* object) {
    if (!takeBackScriptReference(object)) {
        ScriptCallState::raiseLater(
            "autorelease: the script holds no reference to this object (take one with retain())");
        // The object is handed back even when refused, with its count unchanged.
        return object;
    }
    return object->autorelease();
}

void registerScriptHandler(Node* node, lua_State* L, ScriptFunction function) {
    int handler = registerScriptFunction(L, function);
    // An id of 0 means no function was registered; the node is then not called and keeps the
    // handler it had.
    if (handler) node->registerScriptHandler(handler);
}

int getChildren(Node* node, lua_State* L) {
    const std::vector<Node*>& children = node->getChildren();
    lua_createtable(L, static_cast<int>(children.size()), 0);
    int i = 1;
    for (Node* child : children) {
        // Looked up for each child, so a script gets it as its own bound class rather than as a
        // bare Node.
        const char* type = scriptTypeNameOf(child);
        pushScriptRef(L, child, type ? type : "Node");
        lua_rawseti(L, -2, i++);
    }
    // This is the stack index of the table, which lies on top, and not a number of results.
    return lua_gettop(L);
}

void registerScriptTouchHandler(Layer* layer, lua_State* L, ScriptFunction function, bool isMultiTouches,
                                int priority, bool swallowsTouches) {
    int handler = registerScriptFunction(L, function);
    if (handler) layer->registerScriptTouchHandler(handler, isMultiTouches, priority, swallowsTouches);
}

void registerScriptKeypadHandler(Layer* layer, lua_State* L, ScriptFunction function) {
    int handler = registerScriptFunction(L, function);
    if (handler) layer->registerScriptKeypadHandler(handler);
}

void setTouchMode(Layer* layer, int mode) {
    // Checked first because the conditional below would turn any unknown number into AllAtOnce.
    if (mode != kTouchModeAllAtOnce && mode != kTouchModeOneByOne) {
        fail("%s: mode %d is neither kTouchModeAllAtOnce nor kTouchModeOneByOne", "setTouchMode", mode);
        return;
    }
    layer->setTouchMode(mode == kTouchModeOneByOne ? TouchMode::OneByOne : TouchMode::AllAtOnce);
}

// The reverse of setTouchMode, so a mode read here can be passed back to it.
int getTouchMode(const Layer* layer) {
    return layer->getTouchMode() == TouchMode::OneByOne ? kTouchModeOneByOne : kTouchModeAllAtOnce;
}

CallFunc* createCallFunc(lua_State* L, ScriptFunction function) {
    int handler = registerScriptFunction(L, function);
    if (!handler) return nullptr;
    CallFunc* action = CallFunc::create(handler);
    // The handler is registered before the action exists, so when creation fails there is no
    // action to release it and the id would stay in the registry.
    if (!action) releaseHandler(L, handler);
    return action;
}

CallFuncN* createCallFuncN(lua_State* L, ScriptFunction function) {
    int handler = registerScriptFunction(L, function);
    if (!handler) return nullptr;
    CallFuncN* action = CallFuncN::create(handler);
    if (!action) releaseHandler(L, handler);
    return action;
}

Sequence* createSequence(lua_State* L, int tableIndex) {
    std::vector<FiniteTimeAction*> actions;
    // The script error is only pending at this point, so returning null still runs the vector's
    // destructor, which a Lua error raised on the spot could skip.
    if (!readActions(L, tableIndex, "Sequence:create", &actions)) return nullptr;
    return Sequence::create(actions);
}

Spawn* createSpawn(lua_State* L, int tableIndex) {
    std::vector<FiniteTimeAction*> actions;
    if (!readActions(L, tableIndex, "Spawn:create", &actions)) return nullptr;
    return Spawn::create(actions);
}

LabelTTF* createLabelTTF(const char* text, const char* fontName, float fontSize, const Size& dimensions,
                         int hAlignment) {
    // Passes through the full form, so the alignment check and the null handling stay in one
    // place.
    return createLabelTTF(text, fontName, fontSize, dimensions, hAlignment, kVerticalTextAlignmentTop);
}

LabelTTF* createLabelTTF(const char* text, const char* fontName, float fontSize, const Size& dimensions,
                         int hAlignment, int vAlignment) {
    // The second check is skipped when the first fails, so a call with two bad numbers reports the
    // horizontal one.
    if (!validAlignment(hAlignment, "LabelTTF:create") || !validAlignment(vAlignment, "LabelTTF:create")) {
        return nullptr;
    }
    // Null text or font name is replaced by an empty string, so create receives no null.
    return LabelTTF::create(text ? text : "", fontName ? fontName : "", fontSize, dimensions,
                            static_cast<TextHAlignment>(hAlignment), static_cast<TextVAlignment>(vAlignment));
}

void setHorizontalAlignment(LabelTTF* label, int alignment) {
    // A number out of range leaves the label's alignment as it was, with the error pending.
    if (validAlignment(alignment, "setHorizontalAlignment")) {
        label->setHorizontalAlignment(static_cast<TextHAlignment>(alignment));
    }
}

int getHorizontalAlignment(const LabelTTF* label) {
    // The getters cast the enum straight back to its number, the reverse of the cast in the
    // setters.
    return static_cast<int>(label->getHorizontalAlignment());
}

void setVerticalAlignment(LabelTTF* label, int alignment) {
    if (validAlignment(alignment, "setVerticalAlignment")) {
        label->setVerticalAlignment(static_cast<TextVAlignment>(alignment));
    }
}

int getVerticalAlignment(const LabelTTF* label) {
    return static_cast<int>(label->getVerticalAlignment());
}

LabelBMFont* createLabelBMFont(const char* text, const char* fntFile, int alignment) {
    if (!validAlignment(alignment, "LabelBMFont:create")) return nullptr;
    return LabelBMFont::create(text ? text : "", fntFile ? fntFile : "",
                               static_cast<TextHAlignment>(alignment));
}

void setAlignment(LabelBMFont* label, int alignment) {
    if (validAlignment(alignment, "setAlignment"))
        label->setAlignment(static_cast<TextHAlignment>(alignment));
}

int getAlignment(const LabelBMFont* label) {
    return static_cast<int>(label->getAlignment());
}

unsigned scheduleScriptFunc(Scheduler* scheduler, lua_State* L, ScriptFunction function, float interval,
                            bool paused) {
    int handler = registerScriptFunction(L, function);
    if (!handler) return 0;
    unsigned entry = scheduler->scheduleScriptFunc(handler, interval, paused);
    // Entry 0 means that no timer was made, so the handler is released. Scripts see the same 0
    // whether the function or the timer was refused.
    if (entry == 0) {
        releaseHandler(L, handler);
        return 0;
    }
    timerHandlers()[entry] = handler;
    return entry;
}

void unscheduleScriptEntry(Scheduler* scheduler, lua_State* L, unsigned entryId) {
    // The timer is stopped before its handler is released, so it has no chance to call an id that
    // is already gone.
    scheduler->unscheduleScriptEntry(entryId);
    auto& handlers = timerHandlers();
    auto it = handlers.find(entryId);
    // Entries without a record, such as 0 or one already unscheduled, own no handler here.
    if (it == handlers.end()) return;
    releaseHandler(L, it->second);
    handlers.erase(it);
}

void registerScriptObserver(NotificationCenter* center, lua_State* L, Ref* target, ScriptFunction function,
                            const char* name) {
    // Tested before the function is registered, so there is no handler to give back on this path.
    if (!name) {
        fail("%s: needs a notification name", "registerScriptObserver");
        return;
    }
    int handler = registerScriptFunction(L, function);
    if (!handler) return;
    // The count before and after shows whether the observer was accepted: 3 and then 4 means it
    // was, 3 and still 3 means it was refused.
    size_t before = center->observerCount();
    center->registerScriptObserver(target, handler, name);
    // The centre refuses a second script observer of the same target and name: nobody owns the
    // new handler then.
    if (center->observerCount() == before) releaseHandler(L, handler);
}

int getSearchPaths(FileUtils* files, lua_State* L) {
    const std::vector<std::string>& paths = files->getSearchPaths();
    lua_createtable(L, static_cast<int>(paths.size()), 0);
    int i = 1;
    for (const std::string& path : paths) {
        lua_pushlstring(L, path.data(), path.size());
        lua_rawseti(L, -2, i++);
    }
    // As in getChildren, this is the index of the new table on top of the stack.
    return lua_gettop(L);
}

void setSearchPaths(FileUtils* files, lua_State* L, int tableIndex) {
    if (!lua_istable(L, tableIndex)) {
        fail("%s: expects a table of strings", "setSearchPaths");
        return;
    }
    // The whole list is gathered first, so a bad element further on leaves the current search
    // paths untouched. An empty table is accepted and passes on an empty list.
    std::vector<std::string> paths;
    int count = static_cast<int>(lua_objlen(L, tableIndex));
    for (int i = 1; i <= count; ++i) {
        lua_rawgeti(L, tableIndex, i);
        // Tests the exact type because lua_isstring accepts numbers as well, so {1} is refused
        // here.
        bool isString = lua_type(L, -1) == LUA_TSTRING;
        if (isString) {
            size_t length = 0;
            const char* text = lua_tolstring(L, -1, &length);
            // Copied with its length before the pop, since the characters belong to the Lua
            // string.
            paths.emplace_back(text, length);
        }
        lua_pop(L, 1);
        if (!isString) {
            fail("%s: element %d is not a string", "setSearchPaths", i);
            return;
        }
    }
    files->setSearchPaths(paths);
}

}  // namespace binding
}  // namespace engine
