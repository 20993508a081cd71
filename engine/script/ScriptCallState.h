// Tracks the bound native calls in progress on this thread and the script assertion raised in one
// of them. A failed precondition inside a bound call must become a Lua error, but Lua errors are
// longjmps: raising one from inside native code would skip its destructors. So the assertion is
// kept here and raised by the generated code when the native call has returned (ToluaSupport.h).
#pragma once

namespace engine {

class ScriptCallState {
public:
    // Called by generated code around every bound native call.
    static void enter();
    // Ends the innermost call. True when a pending assertion belongs to it: the caller must raise
    // pendingMessage() as a Lua error (and clear it first).
    static bool leave();

    // The script-assertion hook (Assert.h setScriptAssertHook): outside a bound call returns false
    // (the assertion is logged as usual); inside one keeps the first message for the innermost
    // call and returns true (the native operation must then not run).
    static bool raiseLater(const char* message);

    // The innermost pending assertion ("" when none) and its removal.
    static const char* pendingMessage();
    static void clearPending();

    // Depth of bound calls on this thread. Protected calls save it and restore it afterwards, so a
    // Lua error that skipped some leave() calls cannot leave the count wrong; a pending assertion
    // of a call deeper than the restored depth is dropped.
    static int depth();
    static void restoreDepth(int depth);
};

}  // namespace engine
