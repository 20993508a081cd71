// The developer console: runs one line of Lua in the client's interpreter and returns what it
// printed as its result. A line is first tried as an expression ("1+1" shows 2), then as a
// statement. A line that never ends is stopped after kInstructionLimit virtual-machine
// instructions (a count, so the same line stops at the same point on every machine); errors come
// back as text. Either way the interpreter stays usable. Main thread only.
#pragma once

#include <string>

class CLuaConsole {
public:
    static const int kInstructionLimit = 50000000;

    // Runs `line`; true when it ran, with its results joined by tabs in *output ("" for none).
    // False with the error message (syntax, run-time error or the instruction limit) in *output.
    static bool RunLine(const std::string& line, std::string* output);
    // Runs a whole chunk (e.g. standard input) named `name` without the limit; errors are logged.
    static bool RunChunk(const std::string& code, const std::string& name);
};
