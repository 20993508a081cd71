// Adapters the engine binding (engine.pkg) calls where the script-facing form differs from the
// engine's own API: script functions become handler ids, lists cross as Lua tables, enum classes
// as numbers. Included only by the generated code. Helpers that fail a script-level check raise a
// script error when the bound call returns (ScriptCallState) and do nothing.
#pragma once

#include <string>

#include "engine/math/Rect.h"
#include "engine/script/ToluaSupport.h"
#include "tolua++.h"

namespace engine {

class CallFunc;
class CallFuncN;
class LabelBMFont;
class LabelTTF;
class FileUtils;
class Layer;
class Node;
class NotificationCenter;
class Ref;
class Scheduler;
class Sequence;
class Spawn;

// Touch modes and text alignments as script numbers (the alignments' own values).
enum { kTouchModeAllAtOnce = 0, kTouchModeOneByOne = 1 };
enum { kTextAlignmentLeft = 0, kTextAlignmentCenter = 1, kTextAlignmentRight = 2 };
enum { kVerticalTextAlignmentTop = 0, kVerticalTextAlignmentCenter = 1, kVerticalTextAlignmentBottom = 2 };

namespace binding {

// Rect's origin and size by value. Helpers of methods carry the script name: tolua++ names the C
// function in its "invalid 'self'" messages.
inline Point getOrigin(const Rect* rect) {
    return rect->origin;
}
inline Size getSize(const Rect* rect) {
    return rect->size;
}
inline void setOrigin(Rect* rect, const Point& origin) {
    rect->origin = origin;
}
inline void setSize(Rect* rect, const Size& size) {
    rect->size = size;
}
// Makes rect.origin and rect.size fields that read and assign copies (a plain field binding would
// hand out an alias into the rectangle, which dies with it). Called once by the package's open.
void installValueFields(lua_State* L);

// Ref: the scripts' references, counted per object (Ref::scriptReferenceCount).
void retain(Ref* object);
void release(Ref* object);
Ref* autorelease(Ref* object);

// Node
void registerScriptHandler(Node* node, lua_State* L, ScriptFunction function);
// A new table of the children in child order, each typed by its most derived bound class.
int getChildren(Node* node, lua_State* L);

// Layer
void registerScriptTouchHandler(Layer* layer, lua_State* L, ScriptFunction function, bool isMultiTouches,
                                int priority, bool swallowsTouches);
void registerScriptKeypadHandler(Layer* layer, lua_State* L, ScriptFunction function);
void setTouchMode(Layer* layer, int mode);
int getTouchMode(const Layer* layer);

// Actions. The table forms take an array of finite-time actions (at least one).
CallFunc* createCallFunc(lua_State* L, ScriptFunction function);
CallFuncN* createCallFuncN(lua_State* L, ScriptFunction function);
Sequence* createSequence(lua_State* L, int tableIndex);
Spawn* createSpawn(lua_State* L, int tableIndex);

// Labels with alignments as numbers; an unknown alignment fails the call.
LabelTTF* createLabelTTF(const char* text, const char* fontName, float fontSize, const Size& dimensions,
                         int hAlignment);
LabelTTF* createLabelTTF(const char* text, const char* fontName, float fontSize, const Size& dimensions,
                         int hAlignment, int vAlignment);
void setHorizontalAlignment(LabelTTF* label, int alignment);
int getHorizontalAlignment(const LabelTTF* label);
void setVerticalAlignment(LabelTTF* label, int alignment);
int getVerticalAlignment(const LabelTTF* label);
LabelBMFont* createLabelBMFont(const char* text, const char* fntFile, int alignment);
void setAlignment(LabelBMFont* label, int alignment);
int getAlignment(const LabelBMFont* label);

// Scheduler: script timers own their handler; unscheduling releases it.
unsigned scheduleScriptFunc(Scheduler* scheduler, lua_State* L, ScriptFunction function, float interval,
                            bool paused);
void unscheduleScriptEntry(Scheduler* scheduler, lua_State* L, unsigned entryId);

// Notification centre.
void registerScriptObserver(NotificationCenter* center, lua_State* L, Ref* target, ScriptFunction function,
                            const char* name);

// File utilities: search paths as an array of strings.
int getSearchPaths(FileUtils* files, lua_State* L);
void setSearchPaths(FileUtils* files, lua_State* L, int tableIndex);

}  // namespace binding
}  // namespace engine
