// The engine's log: Android priorities and tags, printf-checked. Every line goes to the current
// output (stderr in "P/tag: text" form by default, the Android log on a phone) and to the capture
// hook when one is set, so tests can read what was logged. Safe to call from any thread.
#pragma once

#include <functional>
#include <string>

namespace engine {

// Android log priorities, with Android's numeric values.
enum class LogPriority : int { Verbose = 2, Debug = 3, Info = 4, Warn = 5, Error = 6 };

// The one-letter form used in "P/tag: text" lines (V, D, I, W, E).
char logPriorityLetter(LogPriority priority);

// Parses "verbose", "debug", "info", "warn", "error" (or their first letter). False when unknown.
bool parseLogPriority(const std::string& text, LogPriority* out);

// Writes one line. Lines below the minimum priority are dropped (not written, not captured).
void logWrite(LogPriority priority, const char* tag, const char* text);
void logPrint(LogPriority priority, const char* tag, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// Lines below this priority are dropped. Default: Verbose (everything).
void setLogMinimumPriority(LogPriority priority);
LogPriority logMinimumPriority();

// Where lines go instead of stderr; an empty function restores stderr. Called under the log's
// lock, so it must not log itself.
using LogOutput = std::function<void(LogPriority, const char* tag, const char* text)>;
void setLogOutput(LogOutput output);

// Test hook: called for every line in addition to the output; empty to remove.
void setLogCapture(LogOutput capture);

}  // namespace engine

// Shorthands for the engine's own modules; the tag names the subsystem.
#define ENGINE_LOGD(tag, ...) ::engine::logPrint(::engine::LogPriority::Debug, tag, __VA_ARGS__)
#define ENGINE_LOGI(tag, ...) ::engine::logPrint(::engine::LogPriority::Info, tag, __VA_ARGS__)
#define ENGINE_LOGW(tag, ...) ::engine::logPrint(::engine::LogPriority::Warn, tag, __VA_ARGS__)
#define ENGINE_LOGE(tag, ...) ::engine::logPrint(::engine::LogPriority::Error, tag, __VA_ARGS__)
