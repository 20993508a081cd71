// Hot reload of a changed Lua file: when a loaded module (an entry of package.loaded) comes from
// that file, its entry is cleared and it is required again, so its top-level code runs once more.
// When the module was a table and still is, the new table's fields are written into the old one,
// which stays the module: scripts holding it (`local mod = require("lua.mymod")`) call the new
// functions. Functions a script took out of the table before the reload stay the old ones. The
// rest of the interpreter is kept: globals, other modules, registered handlers and timers, the
// open screens. Main thread only.
#pragma once

#include <string>

class CScriptReloader {
public:
    enum Result { kNotLoaded = 0, kReloaded = 1, kFailed = -1 };
    // `path`: the changed file (any spelling of its path). kFailed: the module raised or did not
    // load (logged, with FILE:LINE from Lua); package.loaded keeps the module as it was.
    static Result ReloadLuaFile(const std::string& path, std::string* module);
};
