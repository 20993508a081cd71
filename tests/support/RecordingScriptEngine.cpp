// The recording script engine.
#include "support/RecordingScriptEngine.h"

#include <algorithm>

// Installs itself as the engine's script engine and turns the callbacks below into entries of
// `calls`, in the order they arrive. Values a callback does not have are stored as null, empty or
// 0. Tests run engine code, then read `calls` or use count().
RecordingScriptEngine::RecordingScriptEngine() {
    engine::ScriptEngineManager::instance().setScriptEngine(this);
}

RecordingScriptEngine::~RecordingScriptEngine() {
    // Another engine may have been installed since; that one is left in place.
    if (engine::ScriptEngineManager::instance().getScriptEngine() == this) {
        engine::ScriptEngineManager::instance().removeScriptEngine();
    }
}

int RecordingScriptEngine::count(const std::string& what) const {
    // The kind must match exactly, so "touch" does not include "touches".
    return static_cast<int>(
        std::count_if(calls.begin(), calls.end(), [&](const Call& c) { return c.what == what; }));
}

void RecordingScriptEngine::removeScriptHandler(int handler) {
    calls.push_back({"remove", handler, nullptr, "", 0});
}

int RecordingScriptEngine::executeNodeEvent(engine::Node* node, int action) {
    // Only the bare address is kept, without a reference, so compare subject but do not
    // dereference it once the node may be gone.
    calls.push_back({"node", action, node, "", 0});
    return 0;
}

int RecordingScriptEngine::executeCallFuncActionEvent(int handler, engine::Node* target) {
    calls.push_back({"callfunc", handler, target, "", 0});
    return 0;
}

int RecordingScriptEngine::executeSchedule(int handler, float dt) {
    calls.push_back({"schedule", handler, nullptr, "", dt});
    return 0;
}

int RecordingScriptEngine::executeNotificationEvent(int handler, const char* name, engine::Ref* object) {
    // Building a std::string from a null pointer is undefined, so a null name is recorded as
    // empty.
    calls.push_back({"notification", handler, object, name ? name : "", 0});
    return 0;
}

int RecordingScriptEngine::executeLayerTouchEvent(engine::Layer* layer, int eventType, engine::Touch* touch) {
    calls.push_back({"touch", eventType, layer, "", 0});
    return touchResult;
}

int RecordingScriptEngine::executeLayerTouchesEvent(engine::Layer* layer, int eventType,
                                                    const std::vector<engine::Touch*>& touches) {
    // dt carries the number of touches here: three touches give 3.0.
    calls.push_back({"touches", eventType, layer, "", static_cast<float>(touches.size())});
    return 0;
}

int RecordingScriptEngine::executeLayerKeypadEvent(engine::Layer* layer, int eventType) {
    calls.push_back({"keypad", eventType, layer, "", 0});
    return 0;
}
