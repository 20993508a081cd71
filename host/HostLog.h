// The host's own log lines, in the same "P/tag: text" form as the library's log, under the
// tag "gameclient", on standard error.
#pragma once

// priority: 'V', 'D', 'I', 'W' or 'E'. Lines below the minimum are dropped.
void hostLog(char priority, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The minimum as an Android priority (2 verbose .. 6 error); default 2.
void setHostLogMinimum(int androidPriority);
