// Lua errors in front of the scripter, for the desktop host: once installed, every error of a
// protected call (start script, handlers, scheduled functions, observers, reloads) comes here.
// Identical errors (same message and traceback) are collapsed into one entry with a count. The
// log gets each distinct error once in full, then at most once a second of frame time a line
// with its count so far while it goes on. The panel lists the entries, newest first, the newest
// with its traceback, until dismissed. Without Install() (the phone) errors are only logged, as
// the script engine always does. Main thread only.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "GameClient/devtools/CDevTextBlock.h"

class CErrorPanel {
public:
    struct Entry {
        std::string what;     // the call that failed ("handler 12", a file name)
        std::string message;  // the error with its traceback
        int count = 0;        // since it was last dismissed
    };
    // Repeats of one error are logged at most this often (seconds of frame time).
    static constexpr double kRepeatLogSeconds = 1.0;
    // Distinct errors remembered for the log; the oldest is forgotten past this.
    static const size_t kMaxDistinct = 200;

    static void Install();
    static void Uninstall();
    static bool IsInstalled();
    // The script engine's error observer: takes over the error's log line; always true.
    static bool Report(const char* what, const char* message);
    // Once a frame: logs the counts of errors that repeated since their last line, when a second
    // has passed.
    static void Tick();
    // Empties the panel (the log's memory of each error stays).
    static void Dismiss();
    // The entries, newest first.
    static const std::vector<Entry>& Entries();
    // The panel's text: a title line, then per entry "×N WHAT" and its message lines (the
    // traceback for the newest only), at most `maxLines`.
    static std::vector<CDevTextBlock::Line> Lines(size_t maxLines);
    // Forgets everything (tests).
    static void Reset();
};
