// The global client's own operations and the game-object registry.
#include <gtest/gtest.h>
#include <jni.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "GameClient/binding/ClientBinding.h"
#include "GameClient/sdk/VelmorSdk.h"
#include "GameClient/shell/CGameWorld.h"
#include "GameClient/shell/CGlobalClient.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/jni/JniHelper.h"
#include "engine/platform/Application.h"
#include "engine/platform/Director.h"
#include "engine/platform/NotificationCenter.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/SpriteFrame.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/DrawPrimitives.h"
#include "engine/scene/Sprite.h"
#include "engine/text/FontCache.h"
#include "support/LuaRunner.h"
#include "support/TestPaths.h"

using velmorasdk::VelmorSdk;

// Declared under its JNI name so that a test can call the renderer's start-up as an ordinary
// function, without a Java renderer.
extern "C" JNIEXPORT void JNICALL Java_com_velmora_engine_GameRenderer_nativeInit(JNIEnv*, jclass, jint,
                                                                                  jint);

namespace {
// The smallest object the registry accepts: it has nothing but a fixed identifier, so two of them
// can be given the same one.
struct Thing : IThing {
    explicit Thing(uint64_t id) : id(id) {}
    uint64_t GetUID() override { return id; }
    uint64_t id;
};
}  // namespace

// The identifiers are added as 30, 10, 20, but the index follows ascending order: 0 is b (10), 1
// is c (20) and 2 is a (30). Finding a at index 2 also shows that the refused duplicate did not
// replace the object already there.
TEST(GameWorld, RegistryKeepsKeysInOrderAndClearsOnRemoval) {
    CGameWorld world;
    Thing a(30), b(10), c(20), again(30);
    EXPECT_FALSE(world.AddThing(nullptr));
    EXPECT_TRUE(world.AddThing(&a));
    EXPECT_TRUE(world.AddThing(&b));
    EXPECT_TRUE(world.AddThing(&c));
    EXPECT_FALSE(world.AddThing(&again));  // same identifier
    EXPECT_EQ(world.GetThingCount(), 3u);
    EXPECT_EQ(world.GetThingByIndex(0), &b);
    EXPECT_EQ(world.GetThingByIndex(2), &a);
    EXPECT_EQ(world.GetThingByIndex(3), nullptr);
    EXPECT_EQ(world.GetThingByUID(20), &c);
    EXPECT_EQ(world.GetThingByUID(99), nullptr);

    // Removing empties the entry without closing the gap, so index 1 stays reserved for 20 and
    // returns null. Code that walks from 0 to GetThingCount must therefore expect null entries.
    world.RemoveThing(&c);
    EXPECT_EQ(world.GetThingCount(), 3u);  // the key stays
    EXPECT_EQ(world.GetThingByIndex(1), nullptr);
    EXPECT_EQ(world.GetThingByUID(20), nullptr);
    // An emptied key can be filled again: a duplicate is refused because an object is present, not
    // because the key exists.
    EXPECT_TRUE(world.AddThing(&c));
    // Removal by identifier instead of by object. Once a is out, the object refused earlier for
    // the same 30 is accepted.
    world.RemoveThing(uint64_t{30});
    EXPECT_TRUE(world.AddThing(&again));
    EXPECT_EQ(world.GetThingByUID(30), &again);
}

TEST(GlobalClient, StartsWithItsDocumentedState) {
    CGlobalClient client;
    EXPECT_EQ(client.getStrDevice(), "android");
    EXPECT_EQ(client.getChannel(), "VLM");
    EXPECT_TRUE(client.getChannelState());
    EXPECT_FALSE(client.getPause());
    EXPECT_EQ(client.getApkVersion(), "0.0.0");
    EXPECT_EQ(client.getTargetPlatform(), 2);
    EXPECT_EQ(client.getParameter()->loginPort, 0);
    EXPECT_STREQ(client.getParameter()->loginIp, "");
    EXPECT_EQ(client.GetSocketManager(), &client.m_SocketManager);
    EXPECT_FALSE(client.GetSocketManager()->IsConnect());
}

// Each client owns its parameter record through a pointer, so assignment must copy what it points
// to. Copying the pointer would leave two owners of one record. The socket manager also stays
// separate for each client.
TEST(GlobalClient, AssignmentCopiesTheRecordWithoutSharingIt) {
    CGlobalClient source, target;
    copyParameterText(source.getParameter()->loginIp, "10.1.1.1", "loginIp");
    source.setUserName("player");
    source.setChannelState(false);
    target = source;
    EXPECT_NE(target.getParameter(), source.getParameter());
    EXPECT_STREQ(target.getParameter()->loginIp, "10.1.1.1");
    EXPECT_EQ(target.getUserName(), "player");
    EXPECT_FALSE(target.getChannelState());
    EXPECT_NE(target.GetSocketManager(), source.GetSocketManager());
    // Both destructors run at the end of the test: the record is not freed twice.
}

// One argument is wrong at a time while the others are usable, so each zero size can be traced to
// a single check: size 0, then no font, then no text.
TEST(GlobalClient, FontSizeAndSpriteRefuseEmptyArguments) {
    CGlobalClient client;
    engine::Size none = client.GetFontSize("text", "font.ttf", 0);
    EXPECT_EQ(none.width, 0);
    EXPECT_EQ(none.height, 0);
    none = client.GetFontSize("text", nullptr, 12);
    EXPECT_EQ(none.width, 0);
    none = client.GetFontSize(nullptr, "font.ttf", 12);
    EXPECT_EQ(none.width, 0);
    EXPECT_EQ(client.GetSprite(""), nullptr);
    EXPECT_EQ(client.GetSprite(nullptr), nullptr);
}

// The frame is registered under the file's own name, and the width tells the two sources apart: 8
// for the piece cut from the blue image, 40 for the red file itself.
TEST(GlobalClient, SpriteFrameWinsOverAnImageFileOfTheSameName) {
    engine::FileUtils& files = engine::FileUtils::instance();
    files.resetForTests();
    files.setSearchPaths({std::string(testing_paths::dataDir()) + "/ui/"});
    CGlobalClient client;
    const char* name = "img/red40x20.png";
    engine::SpriteFrameCache& frames = engine::SpriteFrameCache::instance();
    frames.addSpriteFrame(engine::SpriteFrame::create("img/blue64x32.png", engine::Rect(0, 0, 8, 8)), name);
    engine::Sprite* sprite = client.GetSprite(name);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getTextureRect().size.width, 8);  // the frame, not the file
    // With the frame gone, the same name now reaches the image file, so the frame took precedence
    // without hiding the file for good.
    frames.removeSpriteFrameByName(name);
    sprite = client.GetSprite(name);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getTextureRect().size.width, 40);                               // the image file
    // Comparisons with NaN are false, so a test for "size <= 0" would let it through; asking for
    // "size > 0" refuses it.
    EXPECT_EQ(client.GetFontSize("text", "DejaVuSans.ttf", std::nanf("")).width, 0);  // NaN is not > 0
    // The pool is drained first so that the sprites let go of their textures; otherwise the cache
    // would still count those as used in the next step.
    engine::AutoreleasePool::instance().drain();
    engine::TextureCache::instance().removeUnusedTextures();
    files.resetForTests();
}

// The exact size depends on how the font is rasterised, so the test asks for a positive width and
// height and no fixed numbers.
TEST(GlobalClient, FontSizeMeasuresAndSpriteFallsBackToTheImageFile) {
    CGlobalClient client;
    engine::Size size = client.GetFontSize("Velmora", "DejaVuSans.ttf", 24);
    EXPECT_GT(size.width, 0);
    EXPECT_GT(size.height, 0);
    EXPECT_EQ(client.GetSprite("no/such/image.png"), nullptr);
    engine::AutoreleasePool::instance().drain();  // the measuring label goes with the frame's pool
    engine::FontCache::instance().purge();
}

namespace {
// An application that is there but never launched: the renderer treats the next surface as a
// recreated context.
struct IdleApp : engine::Application {
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

// Records the argument of each foreground notification, so a test can check both how many arrived
// and what they carried. It registers in the constructor and unregisters in the destructor,
// because a probe on the stack must not stay in the shared notification center after its scope
// ends.
struct ForegroundProbe : engine::Ref {
    ForegroundProbe() {
        engine::NotificationCenter::instance().addObserver(this, callfuncO_selector(ForegroundProbe::on),
                                                           "event_come_to_foreground", nullptr);
    }
    ~ForegroundProbe() override {
        engine::NotificationCenter::instance().removeObserver(this, "event_come_to_foreground");
    }
    void on(engine::Ref* object) { objects.push_back(object); }
    std::vector<engine::Ref*> objects;
};
}  // namespace

TEST(RendererInit, RecreatedContextResetsThePrimitivesAndAnnouncesTheForeground) {
    IdleApp app;
    ForegroundProbe probe;
    // A colour far from white, so that reading 255 in all four parts afterwards can only come from
    // a reset.
    engine::DrawPrimitives::setColor(engine::Color4B(10, 20, 30, 40));
    // Called directly, so there is no Java environment or class to pass. The application and the
    // probe must exist by now: one decides which path is taken, the other has to be listening when
    // the notification goes out.
    Java_com_velmora_engine_GameRenderer_nativeInit(nullptr, nullptr, 640, 360);
    // Still not launched, so the call took the recreated-context path and did not start the
    // application.
    EXPECT_FALSE(app.isLaunched());
    engine::Color4B color = engine::DrawPrimitives::getColor();
    EXPECT_EQ(color.r, 255);
    EXPECT_EQ(color.g, 255);
    EXPECT_EQ(color.b, 255);
    EXPECT_EQ(color.a, 255);
    // Fatal, because the next line reads element 0, which must exist. Exactly one entry also rules
    // out a second announcement.
    ASSERT_EQ(probe.objects.size(), 1u);
    EXPECT_EQ(probe.objects[0], nullptr);
}

TEST(PlatformBridge, WithoutThePlatformEveryCallIsANoOpAndTextsAreEmpty) {
    engine::JniHelper::setJavaVM(nullptr);  // no Java side: every method lookup fails
    const std::vector<std::function<void()>> calls = {
        [] { VelmorSdk::initSDK(); },
        [] { VelmorSdk::login(true); },
        [] { VelmorSdk::logout(); },
        [] { VelmorSdk::doPay(6.5f, "a", "b", "c"); },
        [] { VelmorSdk::createFloatButton(); },
        [] { VelmorSdk::showFloatButton(true); },
        [] { VelmorSdk::destroyFloatButton(); },
        [] { VelmorSdk::notifyZone("a", "b", "c"); },
        [] { VelmorSdk::destroy(); },
        [] { VelmorSdk::setDefinedInfo("Channel", "x"); },
        [] { VelmorSdk::enforceUpadte("a", "b"); },
        [] { VelmorSdk::quit(); },
        [] { VelmorSdk::openWeb("http://example.invalid/"); },
    };
    // There is nothing to compare here: the calls return no value, and the test passes this point
    // if all of them come back without the Java side.
    for (const auto& call : calls) call();
    EXPECT_EQ(VelmorSdk::getSessionId(), "");
    EXPECT_EQ(VelmorSdk::getDefinedInfo("Channel"), "");
    CGlobalClient client;
    // Storing a value does not decide what the getter returns: it asks the platform, and the empty
    // answer wins over "stored".
    client.setUCSid("stored");
    EXPECT_EQ(client.getUCSid(), "");  // the platform's (absent) id, not the stored one
    client.setProxyServerInfo("stored");
    EXPECT_EQ(client.getProxyServerInfo(), "");  // replaced by the platform's value
}

// A script assigns its own client to the global, which must take over the contents and keep its
// own identity, since C++ code holds pointers into it.
TEST(GlobalClientScript, AssigningToTheGlobalCopiesTheClientsContents) {
    registerClientBinding();
    engine::Director::instance().resetForTests();
    SGameParameter savedRecord = *g_GlobalClient.getParameter();
    std::string savedName = g_GlobalClient.getUserName(), savedChannel = g_GlobalClient.getChannel();
    // The address is taken before the script runs, so the later comparison can tell a copied
    // record from a replaced one. savedRecord beside it is a copy of the contents, used to restore
    // them.
    SGameParameter* record = g_GlobalClient.getParameter();
    {
        // The Lua state lives in its own block and is gone before the C++ checks below. Inside it,
        // the scripted client is dropped and collected before the name is read, so anything the
        // global still shared with it would already be invalid.
        LuaRunner lua;
        ASSERT_TRUE(lua.run(R"(
            local c = CGlobalClient()
            c:setUserName("scripted")
            c:setChannel("CH")
            c:getParameter().loginIp = "10.9.9.9"
            g_GlobalClient = c
            c = nil
            collectgarbage()
            name = g_GlobalClient:getUserName()
        )"));
        EXPECT_EQ(lua.text("name"), "scripted");
        // Type names known without a class table.
        for (const char* type : {"IArchive", "IClientSocketSink", "IGlobalClient", "XGeneralWindow",
                                 "TiXmlBase", "LPCSTR", "vector<string>"}) {
            // Two sides of each name are checked: the registry must hold a table for the type,
            // while the script's globals must have no entry under that name.
            EXPECT_EQ(lua.text(std::string("type(debug.getregistry()['") + type + "'])"), "table") << type;
            EXPECT_EQ(lua.text(std::string("type(_G['") + type + "'])"), "nil") << type;
        }
        EXPECT_NE(lua.errorOf("g_GlobalClient = 5").find("invalid type in variable assignment"),
                  std::string::npos);
    }
    // Read after the rejected "g_GlobalClient = 5" as well, so the failed assignment left the
    // earlier contents in place.
    EXPECT_EQ(g_GlobalClient.getChannel(), "CH");
    EXPECT_EQ(g_GlobalClient.getParameter(), record);  // the global keeps its own record
    EXPECT_STREQ(g_GlobalClient.getParameter()->loginIp, "10.9.9.9");
    *g_GlobalClient.getParameter() = savedRecord;
    // The user name and channel are not part of the record restored above, so each needs its own
    // call.
    g_GlobalClient.setUserName(savedName);
    g_GlobalClient.setChannel(savedChannel);
    engine::Director::instance().resetForTests();
}
