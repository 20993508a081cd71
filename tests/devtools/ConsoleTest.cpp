// The Lua console in the real interpreter: results, errors and lines that never end (stopped by
// the instruction limit, also when the line catches the error itself); and reloading a changed
// module, which keeps the rest of the interpreter and survives a broken save.
#include <gtest/gtest.h>

#include <fstream>

#include "GameClient/devtools/CLuaConsole.h"
#include "GameClient/devtools/CScriptReloader.h"
#include "engine/resources/FileUtils.h"
#include "support/LogCapture.h"
#include "support/LuaRunner.h"

namespace {

// Runs console lines, whole chunks and module reloads against a real interpreter and compares both
// the reported outcome and the state left behind. Each test makes its own interpreter, and the
// steps inside a test build on each other through Lua globals, so their order matters. The reload
// test also rewrites a module file on disk between calls.
TEST(LuaConsoleTest, LinesGiveTheirResultsOrTheirErrors) {
    LuaRunner lua;
    const struct {
        const char* line;
        bool ok;
        const char* output;  // a fragment for errors
    } cases[] = {
        {"1 + 1", true, "2"},
        {"consoleValue = 5", true, ""},
        {"consoleValue * 2, 'a', nil", true, "10\ta\tnil"},
        {"type(print)", true, "function"},
        {"error('boom')", false, "boom"},
        {"nosuch.field", false, "nosuch"},
        {"if then", false, "console"},
        {"while true do end", false, "stopped after 50000000 instructions"},
        {"while true do pcall(function() while true do end end) end", false, "instructions"},
        {"'still' .. ' running'", true, "still running"},
    };
    // The third line reads the global set by the second. The last one follows two endless loops,
    // so it also shows that the interpreter still works after being stopped.
    for (const auto& c : cases) {
        std::string output;
        EXPECT_EQ(CLuaConsole::RunLine(c.line, &output), c.ok) << c.line << " -> " << output;
        if (c.ok) {
            // Successful output is compared whole: values are joined by tabs, nil is spelled out
            // and a statement gives an empty string.
            EXPECT_EQ(output, c.output) << c.line;
        } else {
            EXPECT_NE(output.find(c.output), std::string::npos) << c.line << " -> " << output;
        }
    }
    // Checked after all the lines, failed ones included, so neither results nor error messages may
    // stay on the Lua stack.
    EXPECT_EQ(lua_gettop(lua.state()), 0);
    EXPECT_EQ(lua_gethook(lua.state()), nullptr);  // the limit is gone after each line
}

TEST(LuaConsoleTest, AChunkFromStandardInputRunsOrReportsItsError) {
    LuaRunner lua;
    LogCapture log;
    EXPECT_TRUE(CLuaConsole::RunChunk("stdinValue = 7", "stdin"));
    EXPECT_EQ(lua.number("stdinValue"), 7);
    EXPECT_FALSE(CLuaConsole::RunChunk("error('late')", "stdin"));
    EXPECT_TRUE(log.contains("error in stdin: stdin:1: late"));
    EXPECT_FALSE(CLuaConsole::RunChunk("x = = 1", "stdin"));
}

TEST(ScriptReloadTest, AChangedModuleRunsAgainAndABrokenSaveKeepsTheOldOne) {
    const std::string dir = ::testing::TempDir() + "reload_lua/";
    engine::FileUtils& files = engine::FileUtils::instance();
    files.createDirectory(dir + "tools");
    const std::string path = dir + "tools/counter.lua";
    // The temporary stream closes at the end of the statement, so the text is on disk before Lua
    // loads it.
    std::ofstream(path) << "loads = (loads or 0) + 1\nreturn { value = 1 }\n";
    files.setDefaultResourceRootPath(dir);
    files.setSearchPaths({""});
    files.purgeCachedEntries();
    LuaRunner lua;
    ASSERT_TRUE(lua.run("counter = require('tools.counter'); kept = 'yes'"));
    std::ofstream(path) << "loads = (loads or 0) + 1\nreturn { value = 2 }\n";
    std::string module;
    // The detour through the parent directory must still resolve to the name the module was
    // required under.
    EXPECT_EQ(CScriptReloader::ReloadLuaFile(dir + "tools/../tools/counter.lua", &module),
              CScriptReloader::kReloaded);
    EXPECT_EQ(module, "tools.counter");
    EXPECT_EQ(lua.number("require('tools.counter').value"), 2);
    // One run from the first require and one from the reload. The require just above found the
    // module already loaded, or this would be 3.
    EXPECT_EQ(lua.number("loads"), 2);
    EXPECT_EQ(lua.text("kept"), "yes");

    LogCapture log;
    std::ofstream(path) << "return { value = \n";
    EXPECT_EQ(CScriptReloader::ReloadLuaFile(path, &module), CScriptReloader::kFailed);
    EXPECT_TRUE(log.contains("counter.lua:"));
    // The broken file returned nothing usable, and require still gives the table of the last good
    // load, with value 2.
    EXPECT_EQ(lua.number("require('tools.counter').value"), 2);

    std::ofstream(dir + "other.lua") << "return 1\n";
    // The file is valid but was never required, so there is no loaded module to replace.
    EXPECT_EQ(CScriptReloader::ReloadLuaFile(dir + "other.lua", &module), CScriptReloader::kNotLoaded);
}

}  // namespace
