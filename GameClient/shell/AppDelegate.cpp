// The application object's launch, background and foreground handlers (see AppDelegate.h).
#include "GameClient/shell/AppDelegate.h"

#include "GameClient/binding/ClientBinding.h"
#include "GameClient/shell/CGlobalClient.h"
#include "GameClient/shell/CLoginScene.h"
#include "GameClient/shell/CStartupStages.h"
#include "GameClient/shell/ChannelScene.h"
#include "GameClient/shell/ClientSubsystems.h"
#include "GameClient/ui/WindowConstants.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/MessageBox.h"
#include "engine/platform/Director.h"
#include "engine/platform/GLView.h"
#include "engine/resources/UserDefault.h"
#include "engine/scene/Scene.h"

// Launch prepares the view and frame rate, registers what the scripts and subsystems need, creates
// g_GlobalClient and then hands the first scene to the director. Each step relies on the ones
// before it, and a failure shows a message box and ends the launch with no scene running. The
// background and foreground handlers then stop and restart the frame loop and the music.
AppDelegate::AppDelegate() {}

AppDelegate::~AppDelegate() {
    engine::AudioEngine::instance().end();
}

bool AppDelegate::applicationDidFinishLaunching() {
    engine::Director& director = engine::Director::instance();
    engine::GLView* view = engine::GLView::shared();
    director.setOpenGLView(view);
    view->setViewName("Spine Example");
    view->setDesignResolutionSize(kDesignWidth, kDesignHeight, engine::ResolutionPolicy::ExactFit);
    // The 1.0 matters: 1 / 60 in integers would give an interval of 0.
    director.setAnimationInterval(1.0 / 60);
    // The scripts see the client's classes from the first script on.
    registerClientBinding();
    registerClientSubsystems();
    // Must come before the scenes: CLoginScene makes its desktop and update window through this
    // client's window manager.
    if (!g_GlobalClient.Create()) {
        engine::showMessageBox("g_GlobalClient.Create()", "error");
        return false;
    }
    // The start-up path: splash, update window, channel login, then the scripts.
    CStartupStages::launch();
    engine::Scene* first = ChannelScene::scene();
    if (!first) {
        ENGINE_LOGE("shell", "the splash scene cannot be made: the update window opens at once");
        first = CLoginScene::scene();
    }
    if (!first) {
        engine::showMessageBox("the start-up scenes cannot be made", "error");
        return false;
    }
    director.runWithScene(first);
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    g_GlobalClient.setPause(true);
    engine::Director::instance().stopAnimation();
    engine::AudioEngine::instance().pauseBackgroundMusic();
}

void AppDelegate::applicationWillEnterForeground() {
    engine::Director::instance().startAnimation();
    // The stored text must be exactly "true"; another value, such as "1", leaves the music paused.
    if (engine::UserDefault::instance().getStringForKey("music") == "true") {
        engine::AudioEngine::instance().resumeBackgroundMusic();
    }
}
