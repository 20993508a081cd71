// A missing image asked for by a script is logged with the script line that asked, once per image
// and line (a script asking every frame is told once); asked for by native code, without one.
#include <gtest/gtest.h>

#include <fstream>

#include "GameClient/binding/ClientBinding.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/resources/TextureCache.h"
#include "support/DirectorFixture.h"
#include "support/LogCapture.h"
#include "support/LuaRunner.h"

namespace {

class ScriptLocationTest : public DirectorFixture {};

TEST_F(ScriptLocationTest, AMissingImageNamesTheScriptLineThatAskedOnce) {
    registerClientBinding();
    LuaRunner lua;
    const std::string script = ::testing::TempDir() + "asks_for_images.lua";
    std::ofstream(script) << "for i = 1, 3 do\n"
                             "  Sprite:create('img/not_there.png')\n"
                             "end\n"
                             "Sprite:create('img/not_there.png')\n";
    LogCapture log;
    ASSERT_TRUE(lua.run("dofile('" + script + "')"));
    EXPECT_EQ(log.count("asks_for_images.lua:2: image \"img/not_there.png\" not found"), 1);
    EXPECT_EQ(log.count("asks_for_images.lua:4: image \"img/not_there.png\" not found"), 1);

    // Native code asking: no script line in the message.
    EXPECT_EQ(engine::TextureCache::instance().addImage("img/also_not_there.png"), nullptr);
    EXPECT_TRUE(log.contains("image \"img/also_not_there.png\" not found"));
    EXPECT_FALSE(log.contains(".lua:4: image \"img/also_not_there.png\""));
    engine::AutoreleasePool::instance().drain();
}

}  // namespace
