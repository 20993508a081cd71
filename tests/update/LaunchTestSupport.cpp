// The update window suites' fixture (see LaunchTestSupport.h).
#include "update/LaunchTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "GameClient/sdk/UCWorld.h"
#include "GameClient/shell/CGlobalClient.h"
#include "GameClient/shell/CStartupStages.h"
#include "GameClient/shell/SGameParameter.h"
#include "GameClient/ui/WindowConstants.h"
#include "GameClient/ui/XDesktop.h"
#include "GameClient/update/AssetsManager.h"
#include "GameClient/update/CLoginWnd.h"
#include "GameClient/update/CPromptWnd.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/UserDefault.h"
#include "engine/scene/Scene.h"
#include "support/TestPaths.h"

// The order matters: the paths are set before the caches and user defaults are reset, so nothing
// from an earlier test's folder is picked up, and the server runs before configure() asks it for
// URLs. If the server does not start, SetUp() ends there and m_desktop stays null.
void LaunchFixture::SetUp() {
    DirectorFixture::SetUp();
    engine::FileUtils& files = engine::FileUtils::instance();
    files.setDefaultResourceRootPath(std::string(GAME_SOURCE_DIR) + "/demo/resources/");
    files.setSearchPaths({""});
    files.setWritablePath(m_writable.path());
    files.purgeCachedEntries();
    engine::UserDefault::instance().reset();
    g_CPromptWnd_iState = 0;
    CStartupStages::reset();
    ASSERT_TRUE(m_http.start()) << m_http.error();
    configure("1.0.0");
    engine::Scene* scene = runFreshScene();
    m_desktop = XDesktop::Create();
    scene->addChild(m_desktop);
}

void LaunchFixture::TearDown() {
    // The scenes go first: the update window joins its worker before the server stops.
    DirectorFixture::resetEngine();
    // Objects held only by the autorelease pool outlive the reset; draining it here destroys them
    // while the server is still up.
    engine::AutoreleasePool::instance().drain();
    m_http.stop();
    engine::FileUtils::instance().resetForTests();
    engine::UserDefault::instance().reset();
    DirectorFixture::TearDown();
}

// Only the resource version and the version file vary between tests; the package version stays at
// 1.0.0. The server must already be running when this is called.
void LaunchFixture::configure(const std::string& resVersion, const std::string& versionFile) {
    SGameParameter& p = *g_GlobalClient.getParameter();
    copyParameterText(p.versionUrl, m_http.url(versionFile).c_str(), "versionUrl");
    copyParameterText(p.resUrl, m_http.url("res/").c_str(), "resUrl");
    copyParameterText(p.versionApkUrl, "", "versionApkUrl");
    copyParameterText(p.apkUrl, m_http.url("apk/").c_str(), "apkUrl");
    copyParameterText(p.resVersion, resVersion.c_str(), "resVersion");
    copyParameterText(p.apkVersion, "1.0.0", "apkVersion");
    p.dwReConnectInterval = 1;
    copyParameterText(p.updateKey, "", "updateKey");
    g_GlobalClient.setChannel("VLM");
}

// Repeats SetUp() without the server, the writable path and the configuration, so what the
// previous start saved on disk is what this one finds. The old scene and pooled objects go first,
// so the previous window is not alive beside the new one.
void LaunchFixture::relaunch() {
    DirectorFixture::resetEngine();
    engine::AutoreleasePool::instance().drain();
    engine::FileUtils& files = engine::FileUtils::instance();
    files.setSearchPaths({""});
    files.purgeCachedEntries();
    engine::UserDefault::instance().reset();
    g_CPromptWnd_iState = 0;
    CStartupStages::reset();
    engine::Scene* scene = runFreshScene();
    m_desktop = XDesktop::Create();
    scene->addChild(m_desktop);
}

bool LaunchFixture::runningSceneIsChannelLogin() {
    engine::Scene* scene = director().getRunningScene();
    if (!scene) return false;
    // Only direct children of the scene are examined; a UCWorld among them marks the channel
    // login. No running scene counts as not there yet.
    for (engine::Node* child : scene->getChildren())
        if (dynamic_cast<UCWorld*>(child)) return true;
    return false;
}

// Both ways to fail record a test failure here or in stepUntil(), so callers only need the result
// to decide whether to go on.
bool LaunchFixture::launchToChannelLogin() {
    if (!openUpdateWindow()) {
        ADD_FAILURE() << "window 800 cannot be made";
        return false;
    }
    return stepUntil([&] { return runningSceneIsChannelLogin(); });
}

CLoginWnd* LaunchFixture::openUpdateWindow() {
    // The cast gives null both when no window was made and when the window is of another type.
    return dynamic_cast<CLoginWnd*>(g_GlobalClient.GetWndMgr()->CreateWnd(WND_UPDATE));
}

// stepUntil() calls this after every eighth frame, so the 8th, the 16th and so on; without the
// pause the loop would spin through frames while the transfer gets little time.
void LaunchFixture::waitBriefly() {
    // The worker's transfer runs in real time: give it a moment between bursts of frames.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

std::string LaunchFixture::userDefault(const char* key) {
    return engine::UserDefault::instance().getStringForKey(key);
}
