// Per-thread bound-call depth and the pending script assertions (see ScriptCallState.h).
#include "engine/script/ScriptCallState.h"

#include <string>
#include <vector>

namespace engine {
namespace {

struct PendingAssertion {
    int depth;  // the bound call it belongs to
    std::string message;
};

thread_local int t_depth = 0;
// Ordered by depth: an outer call may still be running native code (and nested script calls)
// after its own assertion, so several calls can have one pending.
thread_local std::vector<PendingAssertion> t_pending;

}  // namespace

void ScriptCallState::enter() {
    ++t_depth;
}

bool ScriptCallState::leave() {
    int leaving = t_depth;
    if (t_depth > 0) --t_depth;
    return !t_pending.empty() && t_pending.back().depth == leaving;
}

bool ScriptCallState::raiseLater(const char* message) {
    if (t_depth == 0) return false;
    if (!t_pending.empty() && t_pending.back().depth == t_depth) return true;  // first one counts
    t_pending.push_back({t_depth, message ? message : "assertion failed"});
    return true;
}

const char* ScriptCallState::pendingMessage() {
    return t_pending.empty() ? "" : t_pending.back().message.c_str();
}

void ScriptCallState::clearPending() {
    if (!t_pending.empty()) t_pending.pop_back();
}

int ScriptCallState::depth() {
    return t_depth;
}

void ScriptCallState::restoreDepth(int depth) {
    t_depth = depth;
    while (!t_pending.empty() && t_pending.back().depth > depth) t_pending.pop_back();
}

}  // namespace engine
