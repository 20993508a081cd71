// The engine's log (see Log.h). One mutex guards the output and the capture hook.
#include "engine/base/Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace engine {
namespace {

// Filters messages by priority, formats them and passes them to a replaceable output, or to stderr
// when none is set, and then to an optional capture callback. logPrint() builds the text and hands
// it to logWrite(), which does the delivery under the lock. The mutex and both callbacks are
// function-local statics, created on first use, so logging also works while other globals are
// being initialised.
std::mutex& logMutex() {
    static std::mutex mutex;
    return mutex;
}
LogOutput& output() {
    static LogOutput out;
    return out;
}
LogOutput& capture() {
    static LogOutput cap;
    return cap;
}
// Atomic so that the level can be checked without the mutex, and filtered messages cost no
// locking.
std::atomic<int> s_minimumPriority{static_cast<int>(LogPriority::Verbose)};

}  // namespace

char logPriorityLetter(LogPriority priority) {
    switch (priority) {
        case LogPriority::Verbose:
            return 'V';
        case LogPriority::Debug:
            return 'D';
        case LogPriority::Info:
            return 'I';
        case LogPriority::Warn:
            return 'W';
        case LogPriority::Error:
            return 'E';
    }
    // Reached just by a value cast from outside the enum.
    return '?';
}

bool parseLogPriority(const std::string& text, LogPriority* out) {
    static const struct {
        const char* name;
        LogPriority priority;
    } names[] = {{"verbose", LogPriority::Verbose},
                 {"debug", LogPriority::Debug},
                 {"info", LogPriority::Info},
                 {"warn", LogPriority::Warn},
                 {"error", LogPriority::Error}};
    for (const auto& n : names) {
        // Full names must be lower case, but a single letter may be either: setting bit 0x20 turns
        // 'W' (0x57) into 'w' (0x77). The five first letters differ, so one letter is enough.
        if (text == n.name || (text.size() == 1 && (text[0] | 0x20) == n.name[0])) {
            *out = n.priority;
            return true;
        }
    }
    // On failure *out keeps its old value.
    return false;
}

void logWrite(LogPriority priority, const char* tag, const char* text) {
    if (static_cast<int>(priority) < s_minimumPriority.load(std::memory_order_relaxed)) return;
    if (!tag) tag = "";
    if (!text) text = "";
    // Held while the callbacks run, so lines from different threads do not mix. A callback must
    // not log or replace a callback itself, as this mutex is not recursive.
    std::lock_guard<std::mutex> lock(logMutex());
    if (output()) {
        output()(priority, tag, text);
    } else {
        std::fprintf(stderr, "%c/%s: %s\n", logPriorityLetter(priority), tag, text);
    }
    if (capture()) capture()(priority, tag, text);
}

void logPrint(LogPriority priority, const char* tag, const char* format, ...) {
    // Tested here as well as in logWrite(), to skip the formatting of a message that would be
    // dropped.
    if (static_cast<int>(priority) < s_minimumPriority.load(std::memory_order_relaxed)) return;
    char small[512];
    va_list args;
    va_start(args, format);
    int needed = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (needed < 0) return;
    // The returned length leaves out the terminator: 511 characters fit the buffer, 512 need the
    // larger one.
    if (static_cast<size_t>(needed) < sizeof small) {
        logWrite(priority, tag, small);
        return;
    }
    std::vector<char> big(static_cast<size_t>(needed) + 1);
    // The first pass used up the argument list, so it has to be started again.
    va_start(args, format);
    std::vsnprintf(big.data(), big.size(), format, args);
    va_end(args);
    logWrite(priority, tag, big.data());
}

void setLogMinimumPriority(LogPriority priority) {
    s_minimumPriority.store(static_cast<int>(priority), std::memory_order_relaxed);
}

LogPriority logMinimumPriority() {
    return static_cast<LogPriority>(s_minimumPriority.load(std::memory_order_relaxed));
}

void setLogOutput(LogOutput out) {
    // Waits for a message in delivery, so a callback is not replaced while it runs.
    std::lock_guard<std::mutex> lock(logMutex());
    output() = std::move(out);
}

void setLogCapture(LogOutput cap) {
    std::lock_guard<std::mutex> lock(logMutex());
    capture() = std::move(cap);
}

}  // namespace engine
