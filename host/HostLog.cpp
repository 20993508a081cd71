// The host's log lines (see HostLog.h).
#include "HostLog.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {
// Filters and prints log lines against one shared minimum, which applies to the lines logged after
// it is set.
int s_minimum = 2;
}

void setHostLogMinimum(int androidPriority) {
    s_minimum = androidPriority;
}

void hostLog(char priority, const char* format, ...) {
    const char* letters = "VDIWE";
    const char* at = std::strchr(letters, priority);
    // The letter's position plus 2 is its priority: 'W' is at 3, giving 5. Unknown letters count
    // as errors.
    int android = at ? static_cast<int>(at - letters) + 2 : 6;
    if (android < s_minimum) return;
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    std::fprintf(stderr, "%c/gameclient: %s\n", priority, text);
}
