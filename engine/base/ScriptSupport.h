// The script-support interface: what nodes, layers, schedules, call-function actions and
// notifications ask of the script engine (the Lua engine implements it), and the manager that holds
// the current engine. Handlers are integer references to script functions owned by the engine;
// 0 means "no handler". This header never includes a script interpreter's headers.
#pragma once

#include <vector>

namespace engine {

class Ref;
class Node;
class Layer;
class Touch;

// Kind of script engine present when a node was created.
enum ScriptType { kScriptTypeNone = 0, kScriptTypeLua = 1 };

// Node events passed to executeNodeEvent.
enum {
    kNodeOnEnter = 0,
    kNodeOnExit,
    kNodeOnEnterTransitionDidFinish,
    kNodeOnExitTransitionDidStart,
    kNodeOnCleanup
};

// Touch event types passed to the layer touch events.
enum { kTouchBegan = 0, kTouchMoved, kTouchEnded, kTouchCancelled };

// Keypad event types passed to executeLayerKeypadEvent.
enum { kTypeBackClicked = 0x1000, kTypeMenuClicked };

class ScriptEngineProtocol {
public:
    virtual ~ScriptEngineProtocol() {}

    // The engine's kind; nodes record it at creation. Engines other than Lua override it.
    virtual ScriptType getScriptType() { return kScriptTypeLua; }

    // Releases the script function behind `handler` (0 is ignored by callers).
    virtual void removeScriptHandler(int handler) = 0;
    // Calls the node's script handler (node->getScriptHandler()) with the event (kNodeOn...).
    virtual int executeNodeEvent(Node* node, int action) = 0;
    // Calls `handler` with the node a call-function action runs on (may be null).
    virtual int executeCallFuncActionEvent(int handler, Node* target) = 0;
    // Calls a scheduled script function with the time since its last call, in seconds.
    virtual int executeSchedule(int handler, float dt) = 0;
    // Calls a script observer with the notification's name and object (object may be null).
    virtual int executeNotificationEvent(int handler, const char* name, Ref* object) = 0;
    // Calls the layer's script touch handler (one touch; eventType kTouch...). For kTouchBegan a
    // non-zero result claims the touch.
    virtual int executeLayerTouchEvent(Layer* layer, int eventType, Touch* touch) = 0;
    // Calls the layer's multi-touch script handler with the set of touches.
    virtual int executeLayerTouchesEvent(Layer* layer, int eventType, const std::vector<Touch*>& touches) = 0;
    // Calls the layer's script keypad handler (kTypeBackClicked / kTypeMenuClicked).
    virtual int executeLayerKeypadEvent(Layer* layer, int eventType) = 0;
    // Runs source text, a script file, a global function by name; 0 on success by convention.
    virtual int executeString(const char* code) = 0;
    virtual int executeScriptFile(const char* path) = 0;
    virtual int executeGlobalFunction(const char* name) = 0;
};

// Holds the current script engine (not owned unless stated by the engine itself). Main thread only.
class ScriptEngineManager {
public:
    static ScriptEngineManager& instance();

    // Installs the engine; a previous one is only forgotten (its owner deletes it).
    void setScriptEngine(ScriptEngineProtocol* engine) { m_engine = engine; }
    // The current engine, or null: then script handlers are ignored.
    ScriptEngineProtocol* getScriptEngine() const { return m_engine; }
    // Forgets the current engine.
    void removeScriptEngine() { m_engine = nullptr; }

private:
    ScriptEngineProtocol* m_engine = nullptr;
};

}  // namespace engine
