// What an update leaves for the next start, through window 800 and a real nginx, over the same
// writable folder launch after launch: the recorded version (an archive found whole on disk, one
// that does not unpack, the frame that sees the end of a small download), the state file's two
// records, the package folder's mode, error lines, oversized version files, an interrupted unpack,
// a layout reload during the update, and signed archives.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "GameClient/shell/CGlobalClient.h"
#if defined(GAME_DEVTOOLS)
#include "GameClient/devtools/CScreenReloader.h"
#endif
#include "GameClient/ui/WindowConstants.h"
#include "GameClient/ui/XDesktop.h"
#include "GameClient/update/AssetsManager.h"
#include "GameClient/update/CArchiveSignature.h"
#include "GameClient/update/CLoginWnd.h"
#include "GameClient/update/CUpdateState.h"
#include "engine/base/MessageBox.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/UserDefault.h"
#include "support/LogCapture.h"
#include "support/LoopbackServer.h"
#include "update/LaunchTestSupport.h"

using updatetest::exists;
using updatetest::randomBytes;
using updatetest::readFile;
using updatetest::writeZip;

namespace {

class UpdateRecordsTest : public LaunchFixture {
protected:
    std::string archiveUrl(const std::string& version) { return m_http.url("res/quil." + version + ".zip"); }
    std::string archivePath(const std::string& version) {
        return m_http.documentRoot() + "res/quil." + version + ".zip";
    }
    // Serves version `version` with an archive of these entries.
    void serve(const std::string& version, const std::vector<updatetest::ZipEntry>& entries) {
        ASSERT_TRUE(m_http.writeFile("version.txt", version));
        ASSERT_TRUE(m_http.writeFile("res/.keep", ""));
        ASSERT_TRUE(writeZip(archivePath(version), entries));
    }
    std::string version() { return userDefault("current-version-code"); }
};

// Killed after the download finished: the next start resumes at the file's end, the server answers
// 416, and that whole archive is installed and recorded, so the start after that fetches nothing.
TEST_F(UpdateRecordsTest, WholeArchiveAlreadyOnDiskIsRecordedAndNotFetchedAgain) {
    serve("1.0.1",
          {{"assets/lua/start.lua", "print('new')\n"}, {"assets/pack.bin", randomBytes(50000, 2), false}});
    {
        CUpdateState earlier;
        earlier.setRootPath(m_writable.path());
        earlier.saveDonwnedFileName(archiveUrl("1.0.1"));
    }
    const std::string whole = readFile(archivePath("1.0.1"));
    ASSERT_TRUE(updatetest::writeFile(m_writable / "assets.zip", whole));
    ASSERT_TRUE(launchToChannelLogin());
    // The window saw the whole file as received.
    EXPECT_EQ(g_iTotalDownload.load(), static_cast<int32_t>(whole.size()));
    EXPECT_EQ(g_iNowDownloaded.load(), static_cast<int32_t>(whole.size()));
    EXPECT_EQ(readFile(m_writable / "assets/lua/start.lua"), "print('new')\n");
    EXPECT_EQ(version(), "1.0.1");
    EXPECT_FALSE(exists(m_writable / "assets.zip"));

    relaunch();
    CLoginWnd* again = openUpdateWindow();
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->resourceUpdate());
    EXPECT_EQ(again->remoteLength(), 0);
}

// A whole answer that is no archive installs nothing and is not recorded: the next start fetches
// again and installs the good archive the server has by then; the one after fetches nothing.
TEST_F(UpdateRecordsTest, ArchiveThatDoesNotUnpackIsFetchedAgainAtTheNextStart) {
    struct Case {
        const char* name;
        bool truncated;
    } cases[] = {{"not a zip", false}, {"truncated zip", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        relaunch();
        configure("1.0.0");
        engine::UserDefault::instance().setStringForKey("current-version-code", "1.0.0");
        std::remove((m_writable / "quilRes.xml").c_str());
        updatetest::TempFolder scratch;
        const std::string good = scratch / "good.zip";
        ASSERT_TRUE(writeZip(good, {{"assets/lua/start.lua", "print('good')\n"}}));
        ASSERT_TRUE(m_http.writeFile("version.txt", "1.0.1"));
        const std::string bytes = readFile(good);
        ASSERT_TRUE(m_http.writeFile(
            "res/quil.1.0.1.zip", c.truncated ? bytes.substr(0, bytes.size() / 2) : std::string(3000, 'z')));
        ASSERT_TRUE(launchToChannelLogin());
        EXPECT_EQ(version(), "1.0.0");
        EXPECT_FALSE(exists(m_writable / "assets/lua/start.lua"));

        relaunch();
        ASSERT_TRUE(m_http.writeFile("res/quil.1.0.1.zip", bytes));
        ASSERT_TRUE(launchToChannelLogin());
        EXPECT_EQ(version(), "1.0.1");
        EXPECT_EQ(readFile(m_writable / "assets/lua/start.lua"), "print('good')\n");

        relaunch();
        CLoginWnd* third = openUpdateWindow();
        ASSERT_NE(third, nullptr);
        EXPECT_FALSE(third->resourceUpdate());
        g_GlobalClient.GetWndMgr()->CloseWnd(WND_UPDATE);
        CUpdateState().deleteOldRes();
    }
}

// The frame that sees the end of a small download reads the counters a moment before the worker's
// last store: the version is recorded from the worker's state, never from two counter reads.
TEST_F(UpdateRecordsTest, VersionIsRecordedFromTheWorkersStateNotFromTheCounters) {
    serve("1.0.1", {{"assets/lua/start.lua", std::string(1300, 'x'), false}});
    CLoginWnd* window = openUpdateWindow();
    ASSERT_NE(window, nullptr);
    step(CLoginWnd::kCheckFrames);
    ASSERT_TRUE(window->workerStarted());
    // The worker finishes between two frames; the next frame's counter read is one byte stale.
    ASSERT_TRUE(pollUntil([&] { return !window->workerRunning(); }, 90000));
    ASSERT_GT(g_iTotalDownload.load(), 1);
    g_iNowDownloaded.store(g_iTotalDownload.load() - 1);
    ASSERT_TRUE(stepUntil([&] { return runningSceneIsChannelLogin(); }));
    EXPECT_EQ(version(), "1.0.1");

    relaunch();
    CLoginWnd* again = openUpdateWindow();
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->resourceUpdate());
    g_GlobalClient.GetWndMgr()->CloseWnd(WND_UPDATE);

    // And in real time, where the frames and the worker race freely: every run records.
    for (int run = 0; run < 20; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        relaunch();
        engine::UserDefault::instance().setStringForKey("current-version-code", "1.0.0");
        ASSERT_TRUE(launchToChannelLogin());
        EXPECT_EQ(version(), "1.0.1");
    }
}

// The local archive's generation and the download's URL are both kept: the local archive, unpacked
// once, is never unpacked again over the resources a later update downloaded.
TEST_F(UpdateRecordsTest, LocalArchiveIsNotUnpackedAgainOverDownloadedResources) {
    updatetest::TempFolder package;
    ASSERT_TRUE(writeZip(package / "assets.zip",
                         {{"assets/local.txt", "local"}, {"assets/shared.txt", "from the local archive"}}));
    auto start = [&] {
        engine::FileUtils::instance().setSearchPaths({"", package.path()});
        g_GlobalClient.getParameter()->dwReConnectInterval = 2;
    };
    // First start: no update on offer, the local archive is unpacked and its generation recorded.
    ASSERT_TRUE(m_http.writeFile("version.txt", "1.0.0"));
    start();
    ASSERT_TRUE(launchToChannelLogin());
    EXPECT_EQ(readFile(m_writable / "assets/shared.txt"), "from the local archive");

    // Second start: a newer archive is downloaded over it.
    relaunch();
    start();
    serve("1.0.1", {{"assets/shared.txt", "downloaded"}});
    ASSERT_TRUE(launchToChannelLogin());
    EXPECT_EQ(readFile(m_writable / "assets/shared.txt"), "downloaded");
    EXPECT_EQ(version(), "1.0.1");

    // Third and fourth starts: nothing new; the downloaded resources stay.
    for (int run = 3; run <= 4; ++run) {
        SCOPED_TRACE("start " + std::to_string(run));
        relaunch();
        start();
        ASSERT_TRUE(launchToChannelLogin());
        EXPECT_EQ(readFile(m_writable / "assets/shared.txt"), "downloaded");
        EXPECT_EQ(version(), "1.0.1");
        CUpdateState state;
        state.setRootPath(m_writable.path());
        state.loadStateFile();
        EXPECT_EQ(state.getSaveZipState(), 2);
        EXPECT_EQ(state.getDonwnedFileName(), archiveUrl("1.0.1"));
    }
}

// A generation asked for by the configuration with no local archive in the package: logged, and
// the update goes on as without one (before, the window stayed busy for good).
TEST_F(UpdateRecordsTest, MissingLocalArchiveIsLoggedAndTheUpdateGoesOn) {
    g_GlobalClient.getParameter()->dwReConnectInterval = 3;
    serve("1.0.1", {{"assets/a.txt", "a"}});
    LogCapture log;
    ASSERT_TRUE(launchToChannelLogin());
    EXPECT_TRUE(log.contains("local archive assets.zip not found"));
    EXPECT_EQ(readFile(m_writable / "assets/a.txt"), "a");
    EXPECT_EQ(version(), "1.0.1");
}

TEST_F(UpdateRecordsTest, PackageFolderIsClosedToOthersAndTheMaskIsLeftAlone) {
    const mode_t mask = ::umask(0);  // the worst mask a process can have: the mode must not rely on it
    ASSERT_TRUE(m_http.writeFile("version.txt", "1.0.0"));
    ASSERT_NE(openUpdateWindow(), nullptr);
    const mode_t after = ::umask(mask);
    EXPECT_EQ(after, 0u);
    struct stat st;
    ASSERT_EQ(::stat((m_writable / "thornquill").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0755u);
    g_GlobalClient.GetWndMgr()->CloseWnd(WND_UPDATE);

    // A folder an older client left open to everyone is closed at the next start.
    ASSERT_EQ(::chmod((m_writable / "thornquill").c_str(), 0777), 0);
    relaunch();
    ASSERT_NE(openUpdateWindow(), nullptr);
    ASSERT_EQ(::stat((m_writable / "thornquill").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0755u);
}

// The dialog keeps its text; the log names the address and the reason.
TEST_F(UpdateRecordsTest, VersionFileErrorsNameTheAddressAndTheReason) {
    NginxServer gone;
    ASSERT_TRUE(gone.start());
    const std::string refused = gone.url("version.txt");
    gone.stop();
    struct Case {
        std::string url;
        int code;
        const char* reason;
    } cases[] = {
        {m_http.url("status/404"), 22, "HTTP status 404"},
        {m_http.url("status/503"), 22, "HTTP status 503"},
        {refused, 7, "Connection refused"},
        {"http://nosuchhost.invalid/version.txt", 6, "Could not resolve host: nosuchhost.invalid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        relaunch();
        LogCapture log;
        copyParameterText(g_GlobalClient.getParameter()->versionUrl, c.url.c_str(), "versionUrl");
        CLoginWnd* window = openUpdateWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->errorCode(), c.code);
        EXPECT_TRUE(
            log.contains("can not get version file content, error code is " + std::to_string(c.code)));
        EXPECT_EQ(log.count("version file " + c.url + ": "), 1);
        EXPECT_TRUE(log.contains(c.reason));
        step(CLoginWnd::kCheckFrames + 2);
        EXPECT_TRUE(log.contains("无法连接到服务器,错误号:" + std::to_string(c.code)));
    }
}

// A version file of any size costs at most a few KB: a huge one is refused while it arrives, a
// long last line is no version; neither reaches the state file, an address or a long log line.
TEST_F(UpdateRecordsTest, OversizedVersionFilesAreRefusedAndNeverEchoedWhole) {
    struct Case {
        const char* name;
        std::string file;
        int code;
    } cases[] = {
        {"10 MB on one line", "1.0." + std::string(10 * 1000 * 1000, '9'), 23},
        {"a 3000-byte last line", "1.0." + std::string(3000, '9'), 0},
        {"a long second version", "1.0.1:1.0." + std::string(200, '9'), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        relaunch();
        std::remove((m_writable / "quilRes.xml").c_str());
        ASSERT_TRUE(m_http.writeFile("version.txt", c.file));
        LogCapture log;
        CLoginWnd* window = openUpdateWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->errorCode(), c.code);
        EXPECT_FALSE(window->resourceUpdate());
        EXPECT_FALSE(exists(m_writable / "quilRes.xml"));
        step(CLoginWnd::kCheckFrames + 2);
        for (const CapturedLine& line : log.lines())
            EXPECT_LT(line.text.size(), 600u) << line.text.substr(0, 80);
        g_GlobalClient.GetWndMgr()->CloseWnd(WND_UPDATE);
    }
}

// An unpack that stops half-way (here a damaged entry) leaves nothing it wrote, at the archive's
// root or anywhere else: in the run that failed already, so the start script never runs from a
// mixed tree, and so at the next start.
TEST_F(UpdateRecordsTest, InterruptedUnpackIsUndoneWhereverItWrote) {
    const std::string damaged = randomBytes(20000, 5);
    serve("1.0.1", {{"root.txt", "at the root"},
                    {"extra/deep/b.txt", "b"},
                    {"assets/a.txt", "a"},
                    {"assets/z.bin", damaged, false}});
    std::string bytes = readFile(archivePath("1.0.1"));
    bytes[bytes.find(damaged.substr(0, 32)) + 1000] ^= 1;
    ASSERT_TRUE(m_http.writeFile("res/quil.1.0.1.zip", bytes));
    ASSERT_TRUE(updatetest::writeFile(m_writable / "kept.txt", "not the archive's"));
    ASSERT_TRUE(launchToChannelLogin());
    for (const char* name : {"root.txt", "extra", "assets", "assets.unpacking", "assets.zip"})
        EXPECT_FALSE(exists(m_writable / name)) << name;
    EXPECT_EQ(readFile(m_writable / "kept.txt"), "not the archive's");
    EXPECT_EQ(version(), "1.0.0");

    // Fixed on the server: the next start installs it.
    relaunch();
    serve("1.0.1", {{"assets/a.txt", "a"}});
    ASSERT_TRUE(launchToChannelLogin());
    EXPECT_EQ(readFile(m_writable / "assets/a.txt"), "a");
    EXPECT_FALSE(exists(m_writable / "root.txt"));
    EXPECT_EQ(version(), "1.0.1");
}

#if defined(GAME_DEVTOOLS)
// A layout reload while the worker writes is refused with a message; the update goes on and ends.
TEST_F(UpdateRecordsTest, LayoutReloadIsRefusedWhileTheWorkerRuns) {
    m_http.stop();
    m_http.setSlowRate("256k");
    ASSERT_TRUE(m_http.start());
    configure("1.0.0");
    serve("1.0.1", {{"assets/a.txt", "a"}, {"assets/pack.bin", randomBytes(400000, 9), false}});
    copyParameterText(g_GlobalClient.getParameter()->resUrl, m_http.url("slow/res/").c_str(), "resUrl");
    CLoginWnd* window = openUpdateWindow();
    ASSERT_NE(window, nullptr);
    step(CLoginWnd::kCheckFrames);
    ASSERT_TRUE(stepUntil([&] { return window->downloader()->getNowDownloaded() > 0; }));
    ASSERT_TRUE(window->workerRunning());
    std::string message;
    int rebuilt = -1;
    EXPECT_FALSE(CScreenReloader::ReloadLayout(&message, &rebuilt));
    EXPECT_NE(message.find("the update is still downloading or unpacking"), std::string::npos) << message;
    EXPECT_EQ(rebuilt, 0);
    EXPECT_EQ(m_desktop->getChildByTag(WND_UPDATE), window);
    ASSERT_TRUE(stepUntil([&] { return runningSceneIsChannelLogin(); }));
    EXPECT_EQ(readFile(m_writable / "assets/a.txt"), "a");
    EXPECT_EQ(version(), "1.0.1");
}
#endif

// With an update key, an archive is installed only when its detached signature verifies; any
// other signature is refused with the download error box and a log line, the archive deleted,
// nothing unpacked and nothing recorded, so the next start tries again.
TEST_F(UpdateRecordsTest, SignedArchivesAreInstalledOnlyWithAGoodSignature) {
    std::string pem, publicKey, why;
    ASSERT_TRUE(CArchiveSignature::generateKey(&pem, &publicKey, &why)) << why;
    std::string otherPem, otherKey;
    ASSERT_TRUE(CArchiveSignature::generateKey(&otherPem, &otherKey, &why)) << why;
    serve("1.0.1", {{"assets/lua/start.lua", "print('signed')\n"}});
    std::string good, foreign;
    ASSERT_TRUE(CArchiveSignature::signFile(archivePath("1.0.1"), pem, &good, &why)) << why;
    ASSERT_TRUE(CArchiveSignature::signFile(archivePath("1.0.1"), otherPem, &foreign, &why)) << why;
    std::string flipped = good;
    flipped[10] ^= 0x40;

    struct Case {
        const char* name;
        bool present;
        std::string signature;
        const char* reason;
    } cases[] = {
        {"missing", false, "", "(HTTP status 404)"},
        {"another key's", true, foreign, "the signature does not match the archive"},
        {"altered", true, flipped, "the signature does not match the archive"},
        {"truncated", true, good.substr(0, 40), "the signature has 40 bytes, not 64"},
        {"oversized", true, std::string(5000, 's'), "is larger than 1024 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        relaunch();
        copyParameterText(g_GlobalClient.getParameter()->updateKey,
                          CArchiveSignature::toHex(publicKey).c_str(), "updateKey");
        std::remove((m_http.documentRoot() + "res/quil.1.0.1.zip.sig").c_str());
        if (c.present) ASSERT_TRUE(m_http.writeFile("res/quil.1.0.1.zip.sig", c.signature));
        engine::clearShownMessageBoxes();
        LogCapture log;
        ASSERT_TRUE(launchToChannelLogin());
        EXPECT_TRUE(log.contains("update " + archiveUrl("1.0.1") + " refused: "));
        EXPECT_TRUE(log.contains(c.reason));
        ASSERT_EQ(engine::shownMessageBoxes().size(), 1u);
        EXPECT_EQ(engine::shownMessageBoxes()[0].title, "download error");
        EXPECT_FALSE(exists(m_writable / "assets.zip"));
        EXPECT_FALSE(exists(m_writable / "assets"));
        EXPECT_EQ(version(), "1.0.0");
    }

    // The good signature: installed and recorded; the start after that fetches nothing.
    relaunch();
    copyParameterText(g_GlobalClient.getParameter()->updateKey, CArchiveSignature::toHex(publicKey).c_str(),
                      "updateKey");
    ASSERT_TRUE(m_http.writeFile("res/quil.1.0.1.zip.sig", good));
    LogCapture log;
    ASSERT_TRUE(launchToChannelLogin());
    EXPECT_TRUE(log.contains("signature of " + archiveUrl("1.0.1") + " verified"));
    EXPECT_EQ(readFile(m_writable / "assets/lua/start.lua"), "print('signed')\n");
    EXPECT_EQ(version(), "1.0.1");
    EXPECT_FALSE(log.contains("updates are not verified"));
    relaunch();
    CLoginWnd* again = openUpdateWindow();
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->resourceUpdate());
}

// Without a key the flow is the unsigned one, and each start says so once.
TEST_F(UpdateRecordsTest, WithoutAKeyArchivesAreInstalledUnverifiedWithOneWarning) {
    serve("1.0.1", {{"assets/a.txt", "a"}});
    LogCapture log;
    ASSERT_TRUE(launchToChannelLogin());
    EXPECT_EQ(log.count("updates are not verified"), 1);
    EXPECT_FALSE(log.contains("refused"));
    EXPECT_EQ(readFile(m_writable / "assets/a.txt"), "a");
    EXPECT_EQ(version(), "1.0.1");
}

// A key that is no key refuses every archive (a typo never turns the check off).
TEST_F(UpdateRecordsTest, MalformedUpdateKeyRefusesEveryArchive) {
    copyParameterText(g_GlobalClient.getParameter()->updateKey, "not-a-key", "updateKey");
    serve("1.0.1", {{"assets/a.txt", "a"}});
    LogCapture log;
    ASSERT_TRUE(launchToChannelLogin());
    EXPECT_TRUE(log.contains("updateKey is not 64 hex digits"));
    EXPECT_TRUE(log.contains("refused: the configured update key is not 64 hex digits"));
    EXPECT_FALSE(exists(m_writable / "assets"));
    EXPECT_EQ(version(), "1.0.0");
}

}  // namespace
