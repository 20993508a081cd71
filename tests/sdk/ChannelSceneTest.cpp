// The channel login scene through a real JVM (the desktop platform stand-in): the scene's layer and
// window 801, the platform login it starts and restarts on a touch, its failures, and UCWorld's
// platform calls from Lua with bad arguments, dead objects and a platform that throws.
#include <gtest/gtest.h>
#include <jni.h>

#include <fstream>
#include <string>

#include "GameClient/binding/ClientBinding.h"
#include "GameClient/sdk/CLoginUCWnd.h"
#include "GameClient/sdk/UCWorld.h"
#include "GameClient/sdk/VLSdk.h"
#include "GameClient/sdk/VelmorSdk.h"
#include "GameClient/shell/CGlobalClient.h"
#include "GameClient/ui/XDesktop.h"
#include "PlatformStandIn.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/Director.h"
#include "engine/platform/GLView.h"
#include "engine/resources/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "support/DirectorFixture.h"
#include "support/JvmFixture.h"
#include "support/LogCapture.h"
#include "support/LuaRunner.h"
#include "support/TestPaths.h"

using velmorasdk::VelmorSdk;

namespace {
// A layout with the login window and one button, for the case in which only the picture is
// missing.
const char* const kLayout801 =
    "<windows><screen id=\"801\" rect=\"0,0,1280,720\"><button id=\"1\" rect=\"540,40,200,60\" "
    "caption=\"Start\"/></screen></windows>";

// Counts the platform's login calls to see what the scene and its window start. The platform
// answers each login as a user who left, so the window stays ready for another try.
class ChannelSceneTest : public JvmFixture {
protected:
    void SetUp() override {
        JvmFixture::SetUp();
        registerPlatformNatives(env());
        platform("testReset", "()V");
        DirectorFixture::resetEngine();
        VLSdk::resetForTests();
        // The tests start from the shared data folder; those that need a broken layout switch to a
        // folder of their own.
        useResources(std::string(testing_paths::dataDir()) + "/sdk/");
        // Logins answer "the user left the platform's screen": no game connection is attempted.
        setLoginResult(-600, "", "", "left", "");
        registerClientBinding();
    }
    void TearDown() override {
        engine::Director::instance().resetForTests();
        engine::FileUtils::instance().resetForTests();
        JvmFixture::TearDown();
    }
    static void useResources(const std::string& root) {
        engine::FileUtils& files = engine::FileUtils::instance();
        // The reset comes first because it would undo the settings below. The purge comes last, so
        // that file lookups made under the previous root are forgotten.
        files.resetForTests();
        files.setDefaultResourceRootPath(root);
        files.setSearchPaths({""});
        files.purgeCachedEntries();
    }
    // A resource folder of this test's own with the given layout and, optionally, the picture.
    std::string folderWith(const std::string& layout, bool picture) {
        // One folder serves all cases of a test, and each call overwrites the layout of the call
        // before.
        std::string root = ::testing::TempDir() + "sdk_scene_" +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
        engine::FileUtils::instance().createDirectory(root + "download");
        std::ofstream(root + "download/window.xml") << layout;
        std::string jpg = root + "download/login.jpg";
        if (picture) {
            // Both streams are binary, so the picture's bytes are copied unchanged on platforms
            // that translate line ends.
            std::ifstream in(std::string(testing_paths::dataDir()) + "/sdk/download/login.jpg",
                             std::ios::binary);
            std::ofstream(jpg, std::ios::binary) << in.rdbuf();
        } else {
            // An earlier case of the same test, or an earlier run, may have left the picture in
            // this folder, so leaving out the copy would not be enough.
            std::remove(jpg.c_str());
        }
        return root;
    }
    static void initPlatform() {
        // Logins are held back until the init callback has run, so it is settled before the caller
        // goes on.
        VelmorSdk::initSDK();
        settle();
        ASSERT_TRUE(VLSdk::s_inited);
    }
    // One tap at a design-space point on the running desktop.
    static void tap(float x, float y) {
        // Goes the opposite way to touch handling: from the design area to scene coordinates, then
        // to the view coordinates that the GL view expects. It needs a desktop that already
        // exists.
        engine::Point scene = XDesktop::GetInstance()->convertToWorldSpace(engine::Point(x, y));
        engine::Point view = engine::Director::instance().convertToUI(scene);
        const int ids[1] = {1};
        const float xs[1] = {view.x}, ys[1] = {view.y};
        engine::GLView* glView = engine::Director::instance().getOpenGLView();
        // Begin and end share one id and one point, so the pair is a tap and not a drag.
        glView->handleTouchesBegin(1, ids, xs, ys);
        glView->handleTouchesEnd(1, ids, xs, ys);
    }
};
}  // namespace

TEST_F(ChannelSceneTest, TheSceneShowsWindow801AndStartsThePlatformLogin) {
    initPlatform();
    // Set to false so that the check for true below proves that building the scene changed it.
    g_GlobalClient.setChannelState(false);
    LogCapture log;
    engine::Scene* scene = UCWorld::scene();
    ASSERT_NE(scene, nullptr);
    // The layer comes first and the desktop second, so the window is drawn over the background
    // picture.
    ASSERT_EQ(scene->getChildrenCount(), 2u);
    auto* layer = dynamic_cast<UCWorld*>(scene->getChildren()[0]);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getPosition().x, 0.0f);
    EXPECT_EQ(layer->getPosition().y, 0.0f);
    EXPECT_EQ(scene->getChildren()[1], XDesktop::GetInstance());
    ASSERT_EQ(layer->getChildrenCount(), 1u);
    auto* picture = dynamic_cast<engine::Sprite*>(layer->getChildren()[0]);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getAnchorPoint().x, 0.0f);
    EXPECT_EQ(picture->getAnchorPoint().y, 0.0f);
    EXPECT_NE(dynamic_cast<CLoginUCWnd*>(XDesktop::GetInstance()->getChildByTag(801)), nullptr);
    EXPECT_TRUE(g_GlobalClient.getChannelState());
    EXPECT_TRUE(log.contains(" CLoginUCWnd::init()_____"));
    EXPECT_TRUE(log.contains(" CLoginUCWnd::menuSdkLogin()_____________________________________3"));
    // Building the scene is enough to start the login; no frame has run since.
    EXPECT_EQ(platformLoginCalls(), 1);

    // The user left the platform's screen: a touch on the window (on its button as well) starts
    // the login again; once logged in, touches do not.
    engine::Director::instance().runWithScene(scene);
    engine::Director::instance().stepFrame(1.0f / 60.0f);
    // Delivers the answer that the user left, so the window is seen in its state after a failed
    // login.
    settle();
    tap(100, 600);
    // The call is counted as soon as the touch is handled, without a settle. The second tap comes
    // before this login is answered and still starts another.
    EXPECT_EQ(platformLoginCalls(), 2);
    tap(640, 70);
    EXPECT_EQ(platformLoginCalls(), 3);
    settle();
    // Set by hand, because the platform in this fixture does not answer with a success.
    VLSdk::s_logined = true;
    tap(100, 600);
    EXPECT_EQ(platformLoginCalls(), 3);
    EXPECT_FALSE(vmOutputHasJniWarnings()) << vmOutput();
}

// Without initPlatform the scene is still built, but its login stops between the log lines ending
// in 2 and 3, before it reaches the platform.
TEST_F(ChannelSceneTest, BeforeThePlatformIsReadyNoLoginStarts) {
    LogCapture log;
    ASSERT_NE(UCWorld::scene(), nullptr);
    EXPECT_TRUE(log.contains(" CLoginUCWnd::menuSdkLogin()_____________________________________2"));
    EXPECT_FALSE(log.contains(" CLoginUCWnd::menuSdkLogin()_____________________________________3"));
    EXPECT_EQ(platformLoginCalls(), 0);
}

// Window 801 missing from the layout fails the scene (and its desktop goes); a missing picture
// only costs the background.
TEST_F(ChannelSceneTest, MissingWindowOrPicture) {
    struct Case {
        const char* layout;
        bool picture;
        bool built;
        const char* logged;
    };
    // In turn: a layout without window 801, a window 801 with an unknown widget inside, XML that
    // breaks off, and a good layout without its picture. Only the last one builds a scene.
    const Case cases[] = {
        {"<windows><screen id=\"900\" rect=\"0,0,10,10\"/></windows>", true, false,
         "UCWorld->CreateWnd(WND_LOGIN_UC)_____FALSE______"},
        {"<windows><screen id=\"801\" rect=\"0,0,1280,720\"><nosuchwidget id=\"1\"/></screen></windows>",
         true, false, "UCWorld->CreateWnd(WND_LOGIN_UC)_____FALSE______"},
        {"<windows", true, false, "UCWorld->CreateWnd(WND_LOGIN_UC)_____FALSE______"},
        {kLayout801, false, true, "login picture download/login.jpg not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        useResources(folderWith(c.layout, c.picture));
        // A new capture for each case, so the message of one case cannot satisfy the check of the
        // next.
        LogCapture log;
        {
            // The reference keeps the scene alive for the checks and gives it up at the end of the
            // block.
            engine::RefPtr<engine::Scene> scene(UCWorld::scene());
            EXPECT_EQ(scene.get() != nullptr, c.built);
            EXPECT_TRUE(log.contains(c.logged));
            // Without the picture the layer has no children, where the full scene has one.
            if (scene) EXPECT_EQ(dynamic_cast<UCWorld*>(scene->getChildren()[0])->getChildrenCount(), 0u);
        }
        // Objects waiting in the pool are released only here, so the check that the desktop is
        // gone has to follow the drain.
        engine::AutoreleasePool::instance().drain();
        if (!c.built) EXPECT_EQ(XDesktop::GetInstance(), nullptr);
    }
}

TEST_F(ChannelSceneTest, PlatformCallsFromLua) {
    LuaRunner lua;
    // Before the platform is ready the guarded calls do nothing.
    EXPECT_EQ(lua.text("UCWorld():getSessionId()"), "");
    lua.run("UCWorld():login(false)");
    settle();
    EXPECT_EQ(platformLoginCalls(), 0);
    EXPECT_EQ(lua.text("UCWorld():getDefinedInfo('Channel')"), "VLM");  // always forwarded

    initPlatform();
    // Both calls reach the platform, which takes the count from 0 to 2. W stays a Lua global for
    // the calls further down.
    lua.run("W = UCWorld() W:login(true) W:menuSdkLogin()");
    settle();
    EXPECT_EQ(platformLoginCalls(), 2);
    EXPECT_EQ(lua.text("tolua.type(UCWorld:scene())"), "Scene");

    struct Case {
        const char* code;
        const char* error;
    };
    // The cases cover wrong argument types, a self that is a number or missing, and an object
    // already deleted. The last kind gives a different message, "invalid 'self'", because the type
    // is right but the object is gone.
    const Case cases[] = {
        {"W:getDefinedInfo(nil)", "error in function 'getDefinedInfo'"},
        {"W:doPay('much', 'a', 'b', 'c')", "error in function 'doPay'"},
        {"W:notifyZone('a', {}, 'c')", "error in function 'notifyZone'"},
        {"W:showFloatButton('yes', 2, true)", "error in function 'showFloatButton'"},
        {"UCWorld.login(42, true)", "error in function 'login'"},
        {"UCWorld.getSessionId()", "error in function 'getSessionId'"},
        {"local dead = UCWorld:new() dead:delete() return dead:getSessionId()",
         "invalid 'self' in function 'getSessionId'"},
        {"local dead = UCWorld:new() dead:delete() dead:openWeb('http://x')",
         "invalid 'self' in function 'openWeb'"},
    };
    for (const Case& c : cases) {
        std::string error = lua.errorOf(c.code);
        EXPECT_NE(error.find(c.error), std::string::npos) << c.code << " gave: " << error;
    }

    // A platform method that throws: the call gives its empty result, the exception is cleared and
    // logged, and the next call works.
    LogCapture log;
    JNIEnv* e = env();
    // Arms a single failure for the named method: the first call afterwards throws, the one after
    // that works again.
    jstring method = e->NewStringUTF("getDefinedInfo");
    platform("testFailNext", "(Ljava/lang/String;)V", method);
    e->DeleteLocalRef(method);
    EXPECT_EQ(lua.text("W:getDefinedInfo('Channel')"), "");
    EXPECT_TRUE(log.contains("platform failure in getDefinedInfo"));
    EXPECT_EQ(lua.text("W:getDefinedInfo('Channel')"), "VLM");
    // All four are armed before the script runs, so each of its calls meets an exception. One left
    // pending would disturb the next call and show up in the VM's warnings.
    for (const char* name : {"login", "doPay", "showFloatButton", "notifyZone"}) {
        jstring m = e->NewStringUTF(name);
        platform("testFailNext", "(Ljava/lang/String;)V", m);
        e->DeleteLocalRef(m);
    }
    // An empty error text means that the script ran to its end: a platform failure does not become
    // a Lua error. The payment text also takes non-ASCII characters, a comma and quotes through
    // the bridge.
    EXPECT_EQ(lua.errorOf("W:login(false) W:doPay(1.5, 'a', '中文,\"q\"', 'c') W:showFloatButton(true) "
                          "W:notifyZone('a', 'b', 'c')"),
              "");
    EXPECT_FALSE(vmOutputHasJniWarnings()) << vmOutput();
}

// The retry touch reaches window 801 at phone frame sizes too (the desktop scales the design area).
TEST_F(ChannelSceneTest, TouchesReachTheWindowAtPhoneSizes) {
    initPlatform();
    const float sizes[][2] = {{1920, 1080}, {2340, 1080}, {800, 480}, {1280, 720}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size[0]) + "x" + std::to_string(size[1]));
        // Starts the engine anew at each frame size. The platform stays initialised from before
        // the loop, so each new scene starts its own login.
        DirectorFixture::resetEngine(size[0], size[1]);
        engine::Scene* scene = UCWorld::scene();
        ASSERT_NE(scene, nullptr);
        engine::Director::instance().runWithScene(scene);
        engine::Director::instance().stepFrame(1.0f / 60.0f);
        settle();
        // The count runs on across the sizes and already includes the login of this scene, so only
        // the difference is checked.
        const int before = platformLoginCalls();
        tap(1270, 710);  // the design area's far corner
        EXPECT_EQ(platformLoginCalls(), before + 1);
        // Lets the answer arrive before the next size resets the engine.
        settle();
    }
}
