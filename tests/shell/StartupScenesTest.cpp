// The start-up scenes: the splash hands over to the login scene when the logo animation ends (not
// on a timer), missing splash resources and a missing update window, the back and menu keys during
// the update, and the dimmed picture's second.
#include <gtest/gtest.h>

#include "GameClient/shell/CAttackScene.h"
#include "GameClient/shell/CLoginScene.h"
#include "GameClient/shell/ChannelScene.h"
#include "GameClient/ui/WindowConstants.h"
#include "GameClient/ui/XDesktop.h"
#include "GameClient/update/CLoginWnd.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/resources/FileUtils.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "support/LogCapture.h"
#include "update/LaunchTestSupport.h"

namespace {

// Both lookups find a layer by its C++ type, so a test sees a scene change as a null result
// instead of comparing scene pointers.
class StartupScenesTest : public LaunchFixture {
protected:
    // Searches only the scene's direct children and returns the first of type T; a layer nested
    // deeper is not found. A null scene gives null, so a lookup with no running scene fails the
    // test's own assertion instead of crashing.
    template <typename T>
    T* layerOf(engine::Scene* scene) {
        if (!scene) return nullptr;
        for (engine::Node* child : scene->getChildren())
            if (auto* layer = dynamic_cast<T*>(child)) return layer;
        return nullptr;
    }
    template <typename T>
    T* runningLayer() {
        return layerOf<T>(director().getRunningScene());
    }
    // Resets the engine again so that the splash scene is the first one run; the single step lets
    // it enter before a test looks for its layer.
    void runSplash() {
        DirectorFixture::resetEngine();
        director().runWithScene(ChannelScene::scene());
        step();
    }
};

TEST_F(StartupScenesTest, SplashThenLogoThenTheLoginSceneWhenTheLogoEnds) {
    ASSERT_TRUE(m_http.writeFile("version.txt", "1.0.0"));
    runSplash();
    ChannelScene* splash = runningLayer<ChannelScene>();
    ASSERT_NE(splash, nullptr);
    ASSERT_NE(splash->splash(), nullptr);
    // The design width of 1280 over the picture's 1024 gives 1.25.
    EXPECT_FLOAT_EQ(splash->splash()->getScaleX(), 1.25f);
    // At 1/64 s a frame, 1.4 s is 89.6 and rounds to 90 frames (1.406 s), just short of the
    // splash's 96. The next 0.2 s adds 13 frames, 103 in all (1.609 s), just past it.
    stepSeconds(1.4f);
    EXPECT_TRUE(splash->splash()->isVisible());
    stepSeconds(0.2f);
    EXPECT_FALSE(splash->splash()->isVisible());  // the logo plays now
    // Long after the splash's own 1.5 s the login scene waits for the animation's last cell.
    int frames = 0;
    // The cap of 2000 frames (31.25 s) ends the loop if the scene never changes. The layer is
    // looked up anew on each round, because the old splash pointer may dangle once its scene is
    // replaced.
    while (runningLayer<ChannelScene>() && frames < 2000) {
        step();
        ++frames;
    }
    // A handover right at the end of the splash would leave the loop after a frame or so; more
    // than three frames shows that the logo had time to run.
    EXPECT_GT(frames, 3);
    CLoginScene* login = runningLayer<CLoginScene>();
    ASSERT_NE(login, nullptr);
    // dynamic_cast passes a null child through as null, so this fails both when the window is
    // missing and when the tag belongs to another type.
    EXPECT_NE(dynamic_cast<CLoginWnd*>(XDesktop::GetInstance()->getChildByTag(WND_UPDATE)), nullptr);
}

TEST_F(StartupScenesTest, MissingSplashResourcesStillLeadOnAndAMissingUpdateWindowStopsCleanly) {
    updatetest::TempFolder empty;
    // The empty root has to be in place before the splash scene is made, and the cache purged, or
    // paths found earlier would still resolve.
    engine::FileUtils::instance().setDefaultResourceRootPath(empty.path());
    engine::FileUtils::instance().purgeCachedEntries();
    LogCapture log;
    runSplash();
    ChannelScene* splash = runningLayer<ChannelScene>();
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->splash(), nullptr);
    EXPECT_TRUE(log.contains("splash picture download/uc1024x768.png not found"));
    // 1.6 s rounds to 102 frames, past the 96 of the splash.
    stepSeconds(1.6f);
    // No logo and no layout: the login scene cannot be made, the user is told and the loop ends.
    EXPECT_TRUE(log.contains("logo animation download/tqlogo.anim cannot be played"));
    EXPECT_TRUE(log.contains("the login scene cannot be made"));
    EXPECT_TRUE(log.contains("tip dialog \"错误\""));
    EXPECT_EQ(CLoginScene::scene(), nullptr);
}

TEST_F(StartupScenesTest, BackAndMenuKeysAskToCloseAndTheUpdateGoesOn) {
    ASSERT_TRUE(m_http.writeFile("version.txt", "1.0.0"));
    DirectorFixture::resetEngine();
    director().runWithScene(CLoginScene::scene());
    step();
    auto* window = dynamic_cast<CLoginWnd*>(XDesktop::GetInstance()->getChildByTag(WND_UPDATE));
    ASSERT_NE(window, nullptr);
    LogCapture log;
    EXPECT_TRUE(director().getKeypadDispatcher()->dispatchKeypad(engine::KeypadKey::Back));
    EXPECT_TRUE(director().getKeypadDispatcher()->dispatchKeypad(engine::KeypadKey::Menu));
    EXPECT_EQ(log.count("tip dialog \"提示\": 是否关闭程序"), 2);
    // The counter must rise by one a frame with both dialogs already asked for, which shows that
    // neither key paused the update.
    const int before = window->checkCounter();
    step(3);
    EXPECT_EQ(window->checkCounter(), before + 3);
}

TEST_F(StartupScenesTest, DimmedPictureShowsForASecondThenThePreviousSceneReturns) {
    EXPECT_EQ(CAttackScene::scene(nullptr, false), nullptr);
    // Kept only for its identity: it is compared again once the pushed scene is gone.
    engine::Scene* game = director().getRunningScene();
    engine::RenderTexture* texture = engine::RenderTexture::create(64, 32);
    ASSERT_NE(texture, nullptr);
    director().pushScene(CAttackScene::scene(texture, true));
    step();
    engine::Scene* dimmed = director().getRunningScene();
    ASSERT_NE(dimmed, game);
    auto* picture = dynamic_cast<engine::Sprite*>(dimmed->getChildren().at(0));
    ASSERT_NE(picture, nullptr);
    // An OpenGL render texture holds its rows bottom-up, so the sprite is flipped to show upright.
    // The position is the centre of the 1280x720 design area.
    EXPECT_TRUE(picture->isFlipY());
    EXPECT_EQ(picture->getColor().r, 166);
    EXPECT_EQ(picture->getPosition(), engine::Point(640, 360));
    // 58 frames (0.906 s) stay within the second; 13 more make 71 (1.109 s) and pass it.
    stepSeconds(0.9f);
    EXPECT_EQ(director().getRunningScene(), dimmed);
    stepSeconds(0.2f);
    EXPECT_EQ(director().getRunningScene(), game);
}

}  // namespace
