// The process-wide holder of the current script engine.
#include "engine/base/ScriptSupport.h"

namespace engine {

ScriptEngineManager& ScriptEngineManager::instance() {
    static ScriptEngineManager manager;
    return manager;
}

}  // namespace engine
