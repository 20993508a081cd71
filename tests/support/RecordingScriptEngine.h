// A script engine stand-in that records every call made through the script-support interface, so
// tests of nodes, layers, schedules, actions and notifications can check what scripts would see.
// Installed for the object's lifetime.
#pragma once

#include <string>
#include <vector>

#include "engine/base/ScriptSupport.h"

class RecordingScriptEngine : public engine::ScriptEngineProtocol {
public:
    struct Call {
        std::string
            what;  // "node", "callfunc", "schedule", "notification", "touch", "touches", "keypad", "remove"
        int handler = 0;                // handler, or the event type for node/touch/keypad calls
        const void* subject = nullptr;  // node, layer or object
        std::string text;               // notification name
        float dt = 0;
    };

    RecordingScriptEngine();
    ~RecordingScriptEngine() override;

    // What executeLayerTouchEvent returns (claims a began touch when non-zero).
    int touchResult = 1;
    std::vector<Call> calls;
    // Number of calls of one kind.
    int count(const std::string& what) const;

    void removeScriptHandler(int handler) override;
    int executeNodeEvent(engine::Node* node, int action) override;
    int executeCallFuncActionEvent(int handler, engine::Node* target) override;
    int executeSchedule(int handler, float dt) override;
    int executeNotificationEvent(int handler, const char* name, engine::Ref* object) override;
    int executeLayerTouchEvent(engine::Layer* layer, int eventType, engine::Touch* touch) override;
    int executeLayerTouchesEvent(engine::Layer* layer, int eventType,
                                 const std::vector<engine::Touch*>& touches) override;
    int executeLayerKeypadEvent(engine::Layer* layer, int eventType) override;
    int executeString(const char* code) override { return 0; }
    int executeScriptFile(const char* path) override { return 0; }
    int executeGlobalFunction(const char* name) override { return 0; }
};
