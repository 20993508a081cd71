// Assertions that log and carry on: a violated precondition writes "%s function:%s line:%d"
// (source file, function, line) at error priority under the tag "assert" and execution goes on.
// Script-facing operations may instead ask the script-assertion hook to raise a script error.
#pragma once

namespace engine {

// The tag of assertion lines.
extern const char* const kAssertTag;

// Writes the assertion line. Returns nothing; the caller carries on.
void assertFailed(const char* file, const char* function, int line);

// The script-assertion hook: the script engine installs it while a script calls into native
// code. It receives the message ("HTTPRequest::start() - request not idle") and returns true
// when it has raised a script error for it (the operation must then not run). Null = no hook.
using ScriptAssertHook = bool (*)(const char* message);
void setScriptAssertHook(ScriptAssertHook hook);

// Offers the message to the script-assertion hook; when no hook takes it, writes the assertion
// line for (file, function, line) and returns false. True means "a script error was raised".
bool scriptAssert(const char* message, const char* file, const char* function, int line);

}  // namespace engine

// Logs the assertion line when cond is false and evaluates to cond.
#define ENGINE_ASSERT(cond) ((cond) ? true : (::engine::assertFailed(__FILE__, __func__, __LINE__), false))
