// Running strings, files and global functions through the engine, with modules and script files
// found through the file utilities' search paths; failures are logged (with a traceback) and
// reported as non-zero results.
#include <gtest/gtest.h>

#include <string>

#include "engine/resources/FileUtils.h"
#include "engine/resources/UserDefault.h"
#include "support/LogCapture.h"
#include "support/LuaRunner.h"
#include "support/TestPaths.h"

namespace {

// Runs Lua code from files, strings and named global functions, and checks the result codes
// together with the log lines. The fixture points the shared FileUtils at the test data's script
// directory, so file names and require() are resolved under that root through the current search
// paths. Tests change those paths, or the writable path, as they go, and the reset before and
// after each test keeps such changes from reaching the next. The last two tests use the bound
// FileUtils and UserDefault from scripts.
class ScriptFileTest : public ::testing::Test {
protected:
    // The reset comes first, so that the root path is set on a clean state and is not cleared
    // again.
    void SetUp() override {
        engine::FileUtils::instance().resetForTests();
        engine::FileUtils::instance().setDefaultResourceRootPath(std::string(testing_paths::dataDir()) +
                                                                 "/script");
    }
    void TearDown() override { engine::FileUtils::instance().resetForTests(); }

    LuaRunner lua;
};

TEST_F(ScriptFileTest, FileAndModulesAreFoundThroughTheSearchPaths) {
    EXPECT_EQ(lua.engine()->executeScriptFile("start.lua"), 0);
    EXPECT_EQ(lua.text("started"), "hello script");
    // Absolute names are used as they are.
    std::string absolute = std::string(testing_paths::dataDir()) + "/script/start.lua";
    // Both results of the first run are wiped. Without this the old value of `started` would
    // satisfy the check below even if the second run did nothing, and require() would reuse the
    // loaded module.
    ASSERT_TRUE(lua.run("started = nil; package.loaded['lua.util.greeting'] = nil"));
    EXPECT_EQ(lua.engine()->executeScriptFile(absolute.c_str()), 0);
    EXPECT_EQ(lua.text("started"), "hello script");
}

TEST_F(ScriptFileTest, RequireFollowsSearchPathChanges) {
    engine::FileUtils& files = engine::FileUtils::instance();
    // Names are now looked up under lua/ alone. The module name turns into lua/util/greeting.lua,
    // which would have to lie in lua/lua/util/, so the first require() fails and the shorter name
    // works.
    files.setSearchPaths({"lua/"});
    std::string error = lua.errorOf("require('lua.util.greeting')");
    EXPECT_NE(error.find("no file 'lua/util/greeting.lua' in the resource search paths"), std::string::npos)
        << error;
    EXPECT_EQ(lua.text("require('util.greeting').greet('path')"), "hello path");
    // An empty entry stands for the root itself. Lua does not remember a failed require(), so the
    // name that failed above is searched for afresh.
    files.setSearchPaths({""});
    EXPECT_EQ(lua.text("require('lua.util.greeting').greet('root')"), "hello root");
}

TEST_F(ScriptFileTest, FailuresGiveNonZeroAndALogLine) {
    LogCapture log;
    EXPECT_NE(lua.engine()->executeScriptFile("missing.lua"), 0);
    EXPECT_TRUE(log.contains("script file 'missing.lua' not found"));
    EXPECT_NE(lua.engine()->executeScriptFile(""), 0);

    EXPECT_NE(lua.engine()->executeScriptFile("syntax_error.lua"), 0);
    // A file that does not compile is reported with its name and line, just as one that fails
    // while running.
    EXPECT_TRUE(log.contains("syntax_error.lua:2:"));

    EXPECT_NE(lua.engine()->executeScriptFile("runtime_error.lua"), 0);
    EXPECT_TRUE(log.contains("runtime_error.lua:2: broken on purpose"));
    EXPECT_TRUE(log.contains("stack traceback"));
    EXPECT_TRUE(log.contains("in function 'inner'"));

    // This string fails to compile and the next fails while running; both must give a non-zero
    // result.
    EXPECT_NE(lua.engine()->executeString("local = 1"), 0);
    EXPECT_NE(lua.engine()->executeString("error('string fails')"), 0);
    EXPECT_TRUE(log.contains("string fails"));
    EXPECT_NE(lua.engine()->executeString(nullptr), 0);
    // A valid chunk still gives 0 after all these failures.
    EXPECT_EQ(lua.engine()->executeString("x = 1"), 0);
}

TEST_F(ScriptFileTest, GlobalFunctionResultIsAnInteger) {
    LogCapture log;
    ASSERT_TRUE(lua.run("function answer() return 42.7 end; function broken() error('no') end"));
    // The fraction is cut off, so 42.7 gives 42.
    EXPECT_EQ(lua.engine()->executeGlobalFunction("answer"), 42);
    EXPECT_EQ(lua.engine()->executeGlobalFunction("broken"), 0);
    // An absent function gives 0, the same as a failing one or one that returns 0, so the log line
    // is what tells them apart.
    EXPECT_EQ(lua.engine()->executeGlobalFunction("absent"), 0);
    EXPECT_TRUE(log.contains("global function 'absent' not found"));
    EXPECT_EQ(lua_gettop(lua.state()), 0);
}

TEST_F(ScriptFileTest, AddSearchPathPutsThePathFirstOnce) {
    lua.engine()->addSearchPath("/game/assets");
    // The trailing slash makes no difference: this counts as the path already added and must not
    // produce a second entry.
    lua.engine()->addSearchPath("/game/assets/");
    lua.engine()->addSearchPath("/game/lau");
    std::string path = lua.text("package.path");
    // rfind() with position 0 tests the start of the string. The path added last stands first,
    // ahead of the earlier one.
    EXPECT_EQ(path.rfind("/game/lau/?.lua;/game/assets/?.lua;", 0), 0u) << path;
    // The first and the last occurrence are at the same place, so the entry appears once.
    EXPECT_EQ(path.find("/game/assets/?.lua"), path.rfind("/game/assets/?.lua"));
}

TEST_F(ScriptFileTest, FileUtilitiesFromScripts) {
    // Names without `local` become globals, which is how the checks below read them.
    // util/greeting.lua is found through the 'lua/' entry and start.lua through the empty one, so
    // both entries are needed.
    ASSERT_TRUE(lua.run(R"(
        local files = FileUtils:instance()
        files:setSearchPaths({'lua/', ''})
        paths = files:getSearchPaths()
        found = files:fullPathForFilename('util/greeting.lua')
        exists = files:isFileExist('start.lua')
        text = files:getStringFromFile('lua/util/greeting.lua')
    )"));
    EXPECT_EQ(lua.number("#paths"), 2);
    EXPECT_EQ(lua.text("paths[1]"), "lua/");
    EXPECT_NE(lua.text("found").find("/script/lua/util/greeting.lua"), std::string::npos);
    EXPECT_TRUE(lua.truth("exists"));
    EXPECT_NE(lua.text("text").find("function M.greet"), std::string::npos);
}

TEST_F(ScriptFileTest, UserDefaultsFromScripts) {
    std::string dir = ::testing::TempDir() + "script_user_default/";
    // The directory is created before it becomes the writable path, and a file left by an earlier
    // run is removed. The reset then makes the store start without values it had already loaded.
    engine::FileUtils::instance().createDirectory(dir);
    engine::FileUtils::instance().setWritablePath(dir);
    engine::FileUtils::instance().removeFile(dir + "UserDefault.xml");
    engine::UserDefault::instance().reset();
    ASSERT_TRUE(lua.run(R"(
        local store = UserDefault:instance()
        store:setIntegerForKey('level', 12)
        store:setStringForKey('name', 'player')
        store:setBoolForKey('music', true)
    )"));
    engine::UserDefault::instance().reset();  // as after a restart
    // The values set by the script have to come back from the file, as the store was reset in
    // between.
    EXPECT_EQ(lua.number("UserDefault:instance():getIntegerForKey('level')"), 12);
    EXPECT_EQ(lua.text("UserDefault:instance():getStringForKey('name')"), "player");
    EXPECT_TRUE(lua.truth("UserDefault:instance():getBoolForKey('music')"));
    EXPECT_EQ(lua.text("UserDefault:instance():getStringForKey('absent', 'fallback')"), "fallback");
    // A nil key is a wrong argument, as for every text argument.
    EXPECT_NE(lua.errorOf("UserDefault:instance():setStringForKey(nil, 'x')")
                  .find("error in function 'setStringForKey'"),
              std::string::npos);
    EXPECT_NE(lua.errorOf("UserDefault:instance():getStringForKey(nil, 'none')")
                  .find("error in function 'getStringForKey'"),
              std::string::npos);
    // The file is deleted before the store is reset, so later users of UserDefault do not see
    // these values.
    engine::FileUtils::instance().removeFile(dir + "UserDefault.xml");
    engine::UserDefault::instance().reset();
}

}  // namespace
