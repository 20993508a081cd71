// The update window (800) and its prompt (806) against a real nginx: the archive chosen for each
// version file, bad version files and servers, the check phase frame by frame, the size prompt's
// thresholds and answers, a whole update through to the channel login scene, and a window that
// goes while its worker is still downloading.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "GameClient/sdk/UCWorld.h"
#include "GameClient/shell/CGlobalClient.h"
#include "GameClient/ui/WindowConstants.h"
#include "GameClient/ui/XDesktop.h"
#include "GameClient/ui/XLabel.h"
#include "GameClient/update/AssetsManager.h"
#include "GameClient/update/CLoginWnd.h"
#include "GameClient/update/CPromptWnd.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/resources/UserDefault.h"
#include "engine/scene/Scene.h"
#include "support/LogCapture.h"
#include "update/LaunchTestSupport.h"

using updatetest::randomBytes;
using updatetest::writeZip;

namespace {

// Drives a CLoginWnd over files put on a local nginx and checks which archive it picks and where
// the flow ends. A test prepares the server before openUpdateWindow, because the error code,
// package URL and remote length are read right after that call. It then steps frames through the
// check phase, at whose end the worker starts or the size prompt opens, unless an error has
// stopped the flow. The window manager, user defaults and writable folder carry over between the
// windows of one test, so loops close each window and drain the autorelease pool before the next
// case.
class UpdateWindowTest : public LaunchFixture {
protected:
    // Recognises the scene by a UCWorld among its direct children; one nested deeper would not be
    // found. No running scene counts as false, so stepUntil can poll this at any moment of a scene
    // change.
    bool runningSceneIsChannelLogin() {
        engine::Scene* scene = director().getRunningScene();
        if (!scene) return false;
        for (engine::Node* child : scene->getChildren())
            if (dynamic_cast<UCWorld*>(child)) return true;
        return false;
    }
    // Text of the label with ID 7. A missing label or a null text gives "", so a comparison fails
    // with a readable message instead of dereferencing null.
    std::string status(CLoginWnd* window) {
        auto* label = dynamic_cast<XLabel*>(window->FindWindowByID(7));
        return label && label->GetWindowText() ? label->GetWindowText() : "";
    }
};

// This test puts no archive on the server: it checks the choice of the URL, not a download.
TEST_F(UpdateWindowTest, VersionFileChoosesTheArchive) {
    // Each row is a version file, the installed version and the archive expected from comparing
    // them part by part. For example "1" over 1.0.4 compares as 1.0.0, which is lower, so nothing
    // is offered, while 1.1 over 1.0.4 is decided by the second part.
    struct Case {
        const char* file;
        const char* current;
        const char* archive;  // "" for no update
    } cases[] = {
        {"1.0.5", "1.0.4", "quil.1.0.5.zip"},
        {"1.0.3:1.0.5", "1.0.2", "quil.1.0.5.zip"},        // older than A: the complete archive
        {"1.0.3:1.0.5", "1.0.4", "quil.1.0.4_1.0.5.zip"},  // between: the difference archive
        {"1.0.3:1.0.5", "1.0.5", ""},
        {"0.9\n1.1", "1.0.4", "quil.1.1.zip"},  // the last line counts
        {"1.0.5\n", "1.0.4", ""},               // an empty last line is 0
        {"1.0.4.1", "1.0.4", ""},               // parts beyond the current version's are ignored
        {"1", "1.0.4", ""},                     // missing parts are 0
        {"", "1.0.0", ""},
        {"not a version", "1.0.0", ""},
        {"\x01\xff\xfe\x00\x02", "1.0.0", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " over " + c.current);
        ASSERT_TRUE(m_http.writeFile("version.txt", c.file));
        // Set before the window opens, since the comparison has already been made when
        // openUpdateWindow returns.
        engine::UserDefault::instance().setStringForKey("current-version-code", c.current);
        CLoginWnd* window = openUpdateWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->errorCode(), 0);
        EXPECT_EQ(window->resourceUpdate(), *c.archive != '\0');
        if (*c.archive) {
            EXPECT_EQ(window->downloader()->getPackageUrl(), m_http.url(std::string("res/") + c.archive));
        }
        // Closing alone may leave references in the autorelease pool; draining it lets the window
        // go before the next case rewrites the version file.
        g_GlobalClient.GetWndMgr()->CloseWnd(WND_UPDATE);
        engine::AutoreleasePool::instance().drain();
    }
}

TEST_F(UpdateWindowTest, ResumesFromThePartialArchiveOfTheSameUrl) {
    ASSERT_TRUE(m_http.writeFile("version.txt", "1.0.5"));
    configure("1.0.4");
    const std::string url = m_http.url("res/quil.1.0.5.zip");
    {
        // Leaves the state of an interrupted earlier run: the URL saved here must equal the one
        // the window will choose (1.0.5 over 1.0.4 gives quil.1.0.5.zip), or the partial file
        // would belong to another archive. The scope ends this object before the window opens.
        CUpdateState earlier;
        earlier.setRootPath(m_writable.path());
        earlier.saveDonwnedFileName(url);
    }
    ASSERT_TRUE(updatetest::writeFile(m_writable / "assets.zip", std::string(1234, 'x')));
    CLoginWnd* window = openUpdateWindow();
    ASSERT_NE(window, nullptr);
    // Offsets count from 0, so with 1234 bytes on disk the first one still needed is 1234; the
    // open end asks for all the rest.
    EXPECT_EQ(window->downloader()->getDownloadFrom(), "1234-");
}

TEST_F(UpdateWindowTest, UnreachableOrMissingVersionFileStopsWithTheErrorDialog) {
    // The codes are libcurl's: 22 for an HTTP error status, 7 for a connection that could not be
    // made.
    struct Case {
        std::string url;
        int code;
    } cases[] = {
        {"status/404", 22}, {"", 7},  // filled below: a port nobody listens on
    };
    // Starting and then stopping a server gives a well-formed URL with a port that was free a
    // moment ago and has no listener now.
    NginxServer gone;
    ASSERT_TRUE(gone.start());
    const std::string downUrl = gone.url("version.txt");
    gone.stop();
    cases[1].url = downUrl;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        LogCapture log;
        // A path relative to the server goes through configure; a complete URL is copied over
        // versionUrl afterwards, because it names a different port. The rfind call with position 0
        // is a "starts with" test.
        configure("1.0.0", c.url.rfind("http", 0) == 0 ? "" : c.url);
        if (c.url.rfind("http", 0) == 0)
            copyParameterText(g_GlobalClient.getParameter()->versionUrl, c.url.c_str(), "versionUrl");
        CLoginWnd* window = openUpdateWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->errorCode(), c.code);
        EXPECT_FALSE(window->resourceUpdate());
        // Steps past the frame at which a worker would start, so a dialog raised again on later
        // frames, or a flow that went on regardless, would show up in the checks below.
        step(CLoginWnd::kCheckFrames + 5);
        EXPECT_TRUE(log.contains("tip dialog \"错误\": 无法连接到服务器,错误号:" + std::to_string(c.code)));
        EXPECT_EQ(log.count("tip dialog"), 1);  // the update stopped: shown once
        EXPECT_FALSE(runningSceneIsChannelLogin());
        g_GlobalClient.GetWndMgr()->CloseWnd(WND_UPDATE);
        engine::AutoreleasePool::instance().drain();
    }
}

TEST_F(UpdateWindowTest, CheckPhaseAnimatesForTwentyFramesThenStartsTheWorker) {
    ASSERT_TRUE(m_http.writeFile("version.txt", "1.0.0"));
    CLoginWnd* window = openUpdateWindow();
    ASSERT_NE(window, nullptr);
    const char* expected[] = {"检查资源 ...", "检查资源 .", "检查资源 ...", "检查资源 .", "检查资源 .."};
    // Counts from 1 because the counter is read after the step. The worker must be absent on every
    // frame before the last and present on the last, which catches a start that is one frame early
    // or late.
    for (int frame = 1; frame <= CLoginWnd::kCheckFrames; ++frame) {
        step();
        EXPECT_EQ(window->checkCounter(), frame);
        if (frame <= 5) {
            EXPECT_EQ(status(window), expected[frame - 1]) << frame;
        }
        EXPECT_EQ(window->workerStarted(), frame == CLoginWnd::kCheckFrames) << frame;
    }
    // No update on offer: the game starts with the packaged resources.
    ASSERT_TRUE(stepUntil([&] { return runningSceneIsChannelLogin(); }));
    EXPECT_EQ(userDefault("uncompress"), "end");
}

TEST_F(UpdateWindowTest, WholeUpdateDownloadsUnpacksAndHandsOverToTheChannelLogin) {
    ASSERT_TRUE(m_http.writeFile("version.txt", "1.0.1"));
    // Stored without compression further down, so the archive is certainly larger than these
    // 300000 bytes; the remoteLength check relies on that.
    const std::string payload = randomBytes(300000, 7);
    // Putting a file into res/ first makes sure the folder exists, as writeZip writes its archive
    // straight to that path.
    ASSERT_TRUE(m_http.writeFile("res/.keep", ""));
    ASSERT_TRUE(
        writeZip(m_http.documentRoot() + "res/quil.1.0.1.zip",
                 {{"assets/lua/start.lua", "print('started')\n"}, {"assets/pack.bin", payload, false}}));
    CLoginWnd* window = openUpdateWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->resourceUpdate());
    EXPECT_GT(window->remoteLength(), 300000);
    ASSERT_TRUE(stepUntil([&] { return runningSceneIsChannelLogin(); }));
    EXPECT_EQ(updatetest::readFile(m_writable / "assets/lua/start.lua"), "print('started')\n");
    EXPECT_EQ(updatetest::readFile(m_writable / "assets/pack.bin"), payload);
    EXPECT_FALSE(updatetest::exists(m_writable / "assets.zip"));
    // The new version is recorded along with the unpacked files, so a later comparison starts from
    // 1.0.1 and not from the version before the update.
    EXPECT_EQ(userDefault("current-version-code"), "1.0.1");
    EXPECT_EQ(userDefault("uncompress"), "end");
}

TEST_F(UpdateWindowTest, SizePromptThresholds) {
    // The limit is exclusive: 2000000 bytes pass without a question and 2000001 ask. Size alone is
    // not enough, as 2500000 bytes prompt on network "2" but not on "3" or with an empty state.
    struct Case {
        const char* network;
        size_t bytes;
        bool prompt;
    } cases[] = {
        {"0", 2000001, true},  {"2", 2500000, true}, {"0", 2000000, false},
        {"3", 2500000, false}, {"", 2500000, false},
    };
    ASSERT_TRUE(m_http.writeFile("version.txt", "1.0.1"));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("network \"") + c.network + "\", " + std::to_string(c.bytes) + " bytes");
        // Only the length matters here, so the content need not be a zip.
        ASSERT_TRUE(m_http.writeFile("res/quil.1.0.1.zip", std::string(c.bytes, 'z')));
        // Each case starts afresh: what an earlier case's worker received would be resumed.
        std::remove((m_writable / "assets.zip").c_str());
        std::remove((m_writable / "quilRes.xml").c_str());
        CLoginWnd* window = openUpdateWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->remoteLength(), static_cast<int32_t>(c.bytes));
        // Must come after opening, which creates the window, and before the last check frame,
        // where the choice between prompt and worker is made.
        window->setNetworkState(c.network);
        step(CLoginWnd::kCheckFrames);
        EXPECT_EQ(window->promptWindow() != nullptr, c.prompt);
        // Prompt and worker exclude each other: while the question is open, no download may have
        // begun.
        EXPECT_EQ(window->workerStarted(), !c.prompt);
        g_GlobalClient.GetWndMgr()->CloseWnd(WND_PROMPT);
        g_GlobalClient.GetWndMgr()->CloseWnd(WND_UPDATE);
        engine::AutoreleasePool::instance().drain();
    }
}

TEST_F(UpdateWindowTest, PromptAnswers) {
    ASSERT_TRUE(m_http.writeFile("version.txt", "1.0.1"));
    ASSERT_TRUE(m_http.writeFile("res/quil.1.0.1.zip", std::string(2500000, 'z')));
    {
        SCOPED_TRACE("skip");
        CLoginWnd* window = openUpdateWindow();
        ASSERT_NE(window, nullptr);
        window->setNetworkState("1");
        step(CLoginWnd::kCheckFrames);
        CPromptWnd* prompt = window->promptWindow();
        ASSERT_NE(prompt, nullptr);
        step(3);  // no answer yet: nothing moves
        EXPECT_FALSE(window->workerStarted());
        // Calls the button's handler directly. The answer goes into the global
        // g_CPromptWnd_iState, and the scene change is looked for after further frames.
        prompt->onCancel(nullptr);
        EXPECT_EQ(g_CPromptWnd_iState, CPromptWnd::kAnswerSkip);
        EXPECT_EQ(prompt->getParent(), nullptr);
        EXPECT_FALSE(window->workerStarted());  // nothing is downloaded
        step(2);
        EXPECT_TRUE(runningSceneIsChannelLogin());
        EXPECT_NE(userDefault("uncompress"), "end");
    }
    // The skip answer has replaced the scene, so the second half needs a new engine state, scene
    // and desktop. The global answer must be cleared too, or the next prompt would start with the
    // earlier skip still in it.
    DirectorFixture::resetEngine();
    engine::Scene* scene = runFreshScene();
    m_desktop = XDesktop::Create();
    scene->addChild(m_desktop);
    g_CPromptWnd_iState = 0;
    {
        SCOPED_TRACE("update");
        CLoginWnd* window = openUpdateWindow();
        ASSERT_NE(window, nullptr);
        window->setNetworkState("1");
        step(CLoginWnd::kCheckFrames);
        ASSERT_NE(window->promptWindow(), nullptr);
        window->promptWindow()->onOk(nullptr);
        EXPECT_EQ(g_CPromptWnd_iState, CPromptWnd::kAnswerUpdate);
        step();
        EXPECT_TRUE(window->workerStarted());
        // The archive is no zip: the unpack fails, the flow goes on with the resources present.
        ASSERT_TRUE(stepUntil([&] { return runningSceneIsChannelLogin(); }));
    }
}

TEST_F(UpdateWindowTest, WindowClosedDuringTheDownloadStopsAndJoinsItsWorker) {
    ASSERT_TRUE(m_http.writeFile("version.txt", "1.0.1"));
    // 1500000 bytes stay under the prompt's limit of 2000000, so the worker starts without an
    // answer.
    ASSERT_TRUE(m_http.writeFile("res/quil.1.0.1.zip", randomBytes(1500000, 3)));
    // Redirects the archive to the slow location before the window builds its package URL, leaving
    // time to close the window mid-transfer.
    copyParameterText(g_GlobalClient.getParameter()->resUrl, m_http.url("slow/res/").c_str(), "resUrl");
    CLoginWnd* window = openUpdateWindow();
    ASSERT_NE(window, nullptr);
    step(CLoginWnd::kCheckFrames);
    ASSERT_TRUE(window->workerStarted());
    // Waits for the first bytes, so that the close falls inside the transfer and there is a
    // partial file to keep.
    ASSERT_TRUE(stepUntil([&] { return window->downloader()->getNowDownloaded() > 0; }));
    // The desktop's last reference goes: the window aborts the transfer and waits for its worker.
    g_GlobalClient.GetWndMgr()->CloseWnd(WND_UPDATE);
    engine::AutoreleasePool::instance().drain();
    EXPECT_EQ(g_GlobalClient.GetWndMgr()->GetDesktop()->getChildByTag(WND_UPDATE), nullptr);
    // Resumable later: the part received stays, never unpacked.
    EXPECT_TRUE(updatetest::exists(m_writable / "assets.zip"));
    EXPECT_FALSE(updatetest::exists(m_writable / "assets"));
}

}  // namespace
