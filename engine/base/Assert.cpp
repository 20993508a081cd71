// The assertion log line: where it failed, at error priority, and the program goes on.
#include "engine/base/Assert.h"

#include <atomic>

#include "engine/base/Log.h"

namespace engine {

const char* const kAssertTag = "assert";

namespace {
std::atomic<ScriptAssertHook> s_scriptAssertHook{nullptr};
}

void assertFailed(const char* file, const char* function, int line) {
    logPrint(LogPriority::Error, kAssertTag, "%s function:%s line:%d", file, function, line);
}

void setScriptAssertHook(ScriptAssertHook hook) {
    s_scriptAssertHook.store(hook);
}

bool scriptAssert(const char* message, const char* file, const char* function, int line) {
    ScriptAssertHook hook = s_scriptAssertHook.load();
    if (hook && hook(message)) return true;
    assertFailed(file, function, line);
    return false;
}

}  // namespace engine
