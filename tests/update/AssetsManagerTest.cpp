// The downloader against a real nginx (ranges, resume, error statuses, redirects, slow answers) and
// against cpp-httplib where the server must misbehave (ignores Range, dies mid-body, stalls, lies
// about the length).
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/stat.h>

#include <thread>

#include "GameClient/update/AssetsManager.h"
#include "GameClient/update/CUpdateState.h"
#include "UpdateTestSupport.h"
#include "engine/base/MessageBox.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/UserDefault.h"
#include "support/DirectorFixture.h"
#include "support/LogCapture.h"
#include "support/LoopbackServer.h"
#include "support/NginxServer.h"

using namespace updatetest;

namespace {
// An odd size, so the last piece of a transfer is a short one for any power-of-two buffer.
const size_t kFileSize = 300 * 1000 + 17;

// One nginx and one random remote file serve the whole suite, while gtest builds a new fixture
// object, and with it a new storage folder, for each test. Nothing in assets.zip therefore carries
// over from one test to the next, but the process-wide transfer counters do.
class AssetsManagerTest : public DirectorFixture {
protected:
    // Runs once, before the first test. Files that a test adds to the document root later stay
    // there for the tests after it.
    static void SetUpTestSuite() {
        s_nginx = new NginxServer();
        ASSERT_TRUE(s_nginx->start()) << s_nginx->error();
        s_remote = randomBytes(kFileSize, 7);
        ASSERT_TRUE(s_nginx->writeFile("res/quil.1.0.5.zip", s_remote));
    }
    static void TearDownTestSuite() {
        delete s_nginx;
        s_nginx = nullptr;
    }
    void SetUp() override {
        DirectorFixture::SetUp();
        // Boxes are recorded for the whole process, and the tests below count them from zero.
        engine::clearShownMessageBoxes();
    }
    void TearDown() override {
        // update() puts a storage folder at the front of the search paths, which must not reach
        // into the next test.
        engine::FileUtils::instance().resetForTests();
        DirectorFixture::TearDown();
    }

    // The version URL only has to be non-empty here: update() refuses a package without one.
    AssetsManager manager(const std::string& url) {
        return AssetsManager(url.c_str(), "version-url", m_storage.path().c_str());
    }
    std::string archive() const { return readFile(m_storage / "assets.zip"); }

    static NginxServer* s_nginx;
    static std::string s_remote;
    TempFolder m_storage;
};
NginxServer* AssetsManagerTest::s_nginx = nullptr;
std::string AssetsManagerTest::s_remote;
}  // namespace

TEST_F(AssetsManagerTest, CountersAndPathsBeforeAnyTransfer) {
    // Runs first in this suite: no transfer has reported yet in the process.
    AssetsManager fresh;
    // The total starts at 1 rather than 0, so a progress share computed from these two reads 0/1
    // and does not divide by zero.
    EXPECT_EQ(fresh.getTotalDownload(), 1);
    EXPECT_EQ(fresh.getNowDownloaded(), 0);
    EXPECT_EQ(fresh.getTotalFileNum(), 1);
    EXPECT_EQ(fresh.getDecomFileNum(), 0);
    EXPECT_FALSE(fresh.getUncompress());
    EXPECT_EQ(fresh.getDownloadFrom(), "0-");

    struct Case {
        const char* given;
        const char* stored;
    } cases[] = {{"/data/app", "/data/app/"}, {"/data/app/", "/data/app/"}, {"", ""}};
    // The constructor adds the closing slash only where it is missing, and an empty path stays
    // empty instead of becoming the root folder.
    for (const Case& c : cases) {
        EXPECT_EQ(AssetsManager("u", "v", c.given).getStoragePath(), c.stored) << c.given;
    }
    // setStoragePath appends nothing and ignores an empty path.
    AssetsManager m("u", "v", "/a/");
    m.setStoragePath("/b");
    EXPECT_EQ(m.getStoragePath(), "/b");
    m.setStoragePath("");
    EXPECT_EQ(m.getStoragePath(), "/b");
}

TEST_F(AssetsManagerTest, DownloadsWholeFileAndPublishesCounters) {
    AssetsManager m = manager(s_nginx->url("res/quil.1.0.5.zip"));
    LogCapture log;
    ASSERT_TRUE(m.downLoad());
    EXPECT_EQ(archive(), s_remote);
    EXPECT_EQ(m.getNowDownloaded(), static_cast<int32_t>(kFileSize));
    EXPECT_EQ(m.getTotalDownload(), static_cast<int32_t>(kFileSize));
    EXPECT_TRUE(log.contains("succeed downloading package " + s_nginx->url("res/quil.1.0.5.zip")));
}

// Resume from what is on disk, whatever the offset the caller passes and whatever the server does
// with it: the result is always the remote file, never data twice.
TEST_F(AssetsManagerTest, ResumesFromAnyStartingPoint) {
    // The file on disk is the first "have" bytes of the remote file plus "extra", and "from" is
    // chosen independently of its real size. In the fourth row 200,000 bytes exist but the range
    // starts at 100,000, so blind appending would store 100,000 bytes twice. In the fifth the
    // local file has 300,035 bytes and the range starts at 300,067, past the end of both files.
    struct Case {
        const char* what;
        size_t have;        // bytes already in assets.zip (a prefix of the remote file)
        std::string from;   // download-from
        std::string extra;  // bytes after the prefix (not part of the remote file)
    } cases[] = {
        {"fresh", 0, "0-", ""},
        {"interrupted at N, resumed from N", 123457, "123457-", ""},
        {"already whole (416 at the end)", kFileSize, std::to_string(kFileSize) + "-", ""},
        {"offset behind the file's end", 200000, "100000-", ""},
        {"longer local file than remote", kFileSize, std::to_string(kFileSize + 50) + "-",
         "garbage tail bytes"},
        {"range form 0 (whole file)", 5000, "0", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Replaces what the previous row left behind. The fresh row starts from an empty file, not
        // from a missing one.
        ASSERT_TRUE(writeFile(m_storage / "assets.zip", s_remote.substr(0, c.have) + c.extra));
        AssetsManager m = manager(s_nginx->url("res/quil.1.0.5.zip"));
        m.setDownloadFrom(c.from.c_str());
        EXPECT_TRUE(m.downLoad());
        // Comparing hashes keeps a failure message short, where comparing the strings would print
        // 300 KB of random bytes.
        EXPECT_EQ(sha256(archive()), sha256(s_remote));
        // The counters end showing this transfer done, a file found whole included.
        EXPECT_GT(m.getTotalDownload(), 0);
        EXPECT_EQ(m.getNowDownloaded(), m.getTotalDownload());
    }
}

TEST_F(AssetsManagerTest, ErrorStatusesNeverReachTheFile) {
    const std::string partial = s_remote.substr(0, 1000);
    for (const char* path : {"status/404", "status/500", "res/missing.zip"}) {
        SCOPED_TRACE(path);
        // Written anew for each path, so damage done by one status cannot hide behind another.
        ASSERT_TRUE(writeFile(m_storage / "assets.zip", partial));
        AssetsManager m = manager(s_nginx->url(path));
        m.setDownloadFrom("1000-");
        LogCapture log;
        EXPECT_FALSE(m.downLoad());
        EXPECT_EQ(archive(), partial);  // kept for a later resume, nothing appended
        EXPECT_TRUE(log.contains("HTTP status"));
    }
    // The message boxes are shown on the main thread, in the next frame.
    EXPECT_TRUE(engine::shownMessageBoxes().empty());
    step();
    // One box for each of the three failed downloads, all delivered by the same frame.
    ASSERT_EQ(engine::shownMessageBoxes().size(), 3u);
    EXPECT_EQ(engine::shownMessageBoxes()[0].message, "error");
    EXPECT_EQ(engine::shownMessageBoxes()[0].title, "download error");
}

TEST_F(AssetsManagerTest, RedirectIsFollowedAndUnknownSchemesAreRefused) {
    AssetsManager m = manager(s_nginx->url("moved/res/quil.1.0.5.zip"));
    ASSERT_TRUE(m.downLoad());
    EXPECT_EQ(archive(), s_remote);

    // This file exists on Unix-like systems and is readable, so a failure here comes from the
    // scheme and not from a missing file.
    AssetsManager local = manager("file:///etc/passwd");
    EXPECT_FALSE(local.downLoad());
}

// The length is what remains from the offset on: 300,017 - 1,000 = 299,017. Zero is also the
// answer for an error status or a failed connection, so a caller cannot tell those from a file
// that is already complete.
TEST_F(AssetsManagerTest, RemoteLengthFromTheOffsetOn) {
    struct Case {
        std::string path;
        std::string from;
        int32_t length;
    } cases[] = {
        {"res/quil.1.0.5.zip", "0-", static_cast<int32_t>(kFileSize)},
        {"res/quil.1.0.5.zip", "1000-", static_cast<int32_t>(kFileSize - 1000)},
        {"res/quil.1.0.5.zip", std::to_string(kFileSize) + "-", 0},
        {"moved/res/quil.1.0.5.zip", "10-", static_cast<int32_t>(kFileSize - 10)},
        {"status/404", "0-", 0},
        {"status/500", "0-", 0},
    };
    for (const Case& c : cases) {
        AssetsManager m = manager(s_nginx->url(c.path));
        m.setDownloadFrom(c.from.c_str());
        EXPECT_EQ(m.getDownloadFileLenth(), c.length) << c.path << " " << c.from;
    }
    // Nothing normally listens on port 1, so the connection is refused at once.
    AssetsManager closed = manager("http://127.0.0.1:1/x.zip");
    EXPECT_EQ(closed.getDownloadFileLenth(), 0);
}

TEST_F(AssetsManagerTest, ApplicationPackageIsReadableByTheInstaller) {
    AssetsManager m = manager(s_nginx->url("res/quil.1.0.5.zip"));
    m.setDownloadFrom("0");
    LogCapture log;
    ASSERT_TRUE(m.downLoadApk());
    EXPECT_EQ(readFile(m_storage / "thornquill.apk"), s_remote);
    struct stat st;
    ASSERT_EQ(::stat((m_storage / "thornquill.apk").c_str(), &st), 0);
    // The mask drops the file type bits. 0644 lets other users read the package, which an
    // installer running under another account needs.
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    EXPECT_TRUE(log.contains("  to " + (m_storage / "thornquill.apk")));

    AssetsManager missing = manager(s_nginx->url("status/404"));
    EXPECT_FALSE(missing.downLoadApk());
    step();
    // Only the second manager failed, so there is exactly one box, with a title different from the
    // one downLoad() uses.
    ASSERT_EQ(engine::shownMessageBoxes().size(), 1u);
    EXPECT_EQ(engine::shownMessageBoxes()[0].title, "download apk error");
}

// Follows a package through all of update(): it is fetched into assets.zip, unpacked into the
// storage folder, the archive is deleted and the unpacked flag is set. Registering the folder as a
// search path is the one step that waits for the next frame.
TEST_F(AssetsManagerTest, UpdateDownloadsUnpacksAndRegistersTheFolder) {
    ASSERT_TRUE(writeZip(s_nginx->documentRoot() + "res/quil.2.zip",
                         {{"assets/", ""}, {"assets/lua/start.lua", "print('hi')"}}));
    AssetsManager m = manager(s_nginx->url("res/quil.2.zip"));
    ASSERT_TRUE(m.update());
    EXPECT_EQ(readFile(m_storage / "assets/lua/start.lua"), "print('hi')");
    EXPECT_FALSE(exists(m_storage / "assets.zip"));
    EXPECT_TRUE(m.getUncompress());
    // The search path changes on the main thread, in the next frame.
    EXPECT_NE(engine::FileUtils::instance().getSearchPaths().front(), m_storage.path());
    step();
    EXPECT_EQ(engine::FileUtils::instance().getSearchPaths().front(), m_storage.path());
}

// Each row breaks one condition: the extension check is case-sensitive, so .ZIP is refused, and
// neither the version URL nor the package URL may be empty.
TEST_F(AssetsManagerTest, UpdateRefusesWhatIsNotAZipPackage) {
    struct Case {
        const char* package;
        const char* version;
    } cases[] = {{"res/QUIL.ZIP", "v"}, {"res/quil.2.zip", ""}, {"", "v"}};
    for (const Case& c : cases) {
        // An empty package must stay an empty URL, since url("") would put the server's address in
        // front of it.
        std::string url = *c.package ? s_nginx->url(c.package) : "";
        AssetsManager m(url.c_str(), c.version, m_storage.path().c_str());
        LogCapture log;
        EXPECT_FALSE(m.update()) << c.package;
        EXPECT_TRUE(log.contains("no version file url, or no package url, or the package is not a zip file"));
        EXPECT_FALSE(exists(m_storage / "assets.zip"));
    }
}

// The name ends in .zip, so the package passes the name check and fails only when it is unpacked.
// If the archive stayed, the next run would find it already at full length and resume from its
// end, never replacing the bad content.
TEST_F(AssetsManagerTest, ArchiveThatDoesNotUnpackIsDroppedNotResumedOnto) {
    ASSERT_TRUE(s_nginx->writeFile("res/broken.zip", "this is not a zip archive at all"));
    AssetsManager m = manager(s_nginx->url("res/broken.zip"));
    EXPECT_FALSE(m.update());
    EXPECT_FALSE(m.getUncompress());
    EXPECT_FALSE(exists(m_storage / "assets.zip"));
}

TEST_F(AssetsManagerTest, ServerIgnoringRangeRewritesFromTheStart) {
    HttplibServer server([](httplib::Server& s, HttplibServer&) {
        s.Get("/file", [](const httplib::Request& req, httplib::Response& res) {
            // Forget the range, so that the answer is the whole file with a 200.
            const_cast<httplib::Request&>(req).ranges.clear();
            res.status = 200;
            res.set_content(s_remote, "application/zip");
        });
    });
    // Appending the full answer to these 5,000 bytes would give 305,017, so the 200 status has to
    // make the downloader start the file over.
    ASSERT_TRUE(writeFile(m_storage / "assets.zip", s_remote.substr(0, 5000)));
    AssetsManager m = manager(server.url("file"));
    m.setDownloadFrom("5000-");
    ASSERT_TRUE(m.downLoad());
    EXPECT_EQ(archive().size(), s_remote.size());
    EXPECT_EQ(sha256(archive()), sha256(s_remote));
}

// /half sends 150,008 of the 300,017 bytes it announced. /liar sends the whole file but announced
// 301,017, so its download fails although the bytes on disk are complete, and the resume then
// starts exactly at the end of the remote file.
TEST_F(AssetsManagerTest, BodyEndingShortOfItsLengthFailsAndResumes) {
    // The server announces the whole length and dies halfway, or lies about the length.
    HttplibServer server([](httplib::Server& s, HttplibServer&) {
        s.Get("/half", [](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(s_remote.size(), "application/zip",
                                     [](size_t offset, size_t, httplib::DataSink& sink) {
                                         sink.write(s_remote.data(), s_remote.size() / 2);
                                         return false;  // connection closed mid-body
                                     });
        });
        s.Get("/liar", [](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(s_remote.size() + 1000, "application/zip",
                                     [](size_t offset, size_t, httplib::DataSink& sink) {
                                         sink.write(s_remote.data(), s_remote.size());
                                         return false;
                                     });
        });
    });
    for (const char* path : {"half", "liar"}) {
        SCOPED_TRACE(path);
        ::unlink((m_storage / "assets.zip").c_str());
        AssetsManager m = manager(server.url(path));
        EXPECT_FALSE(m.downLoad());
        const std::string partial = archive();
        // How much reaches the disk before the connection closes is not fixed, so any prefix of
        // the remote file is accepted.
        EXPECT_EQ(partial, s_remote.substr(0, partial.size()));
        // The counter never claimed the whole transfer.
        EXPECT_LT(m.getNowDownloaded(), m.getTotalDownload());
        // The next run resumes from the bytes on disk against a sound server.
        AssetsManager resume = manager(s_nginx->url("res/quil.1.0.5.zip"));
        // The offset comes from the real size on disk, not from the half the server meant to send.
        resume.setDownloadFrom((std::to_string(partial.size()) + "-").c_str());
        EXPECT_TRUE(resume.downLoad());
        EXPECT_EQ(sha256(archive()), sha256(s_remote));
    }
}

TEST_F(AssetsManagerTest, StalledServerEndsInTheLowSpeedTimeOut) {
    HttplibServer server([](httplib::Server& s, HttplibServer& self) {
        s.Get("/stall", [&self](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(s_remote.size(), "application/zip",
                                     [&self](size_t offset, size_t, httplib::DataSink& sink) {
                                         // One byte, then nothing: the low-speed check ends it in
                                         // about a second (more bytes would keep its average up).
                                         if (offset == 0) sink.write(s_remote.data(), 1);
                                         // Keeps the connection open without sending. Returning at
                                         // once would close it, and the download would fail for a
                                         // short body instead of the time-out.
                                         self.stall();
                                         return false;
                                     });
        });
    });
    AssetsManager m = manager(server.url("stall"));
    // Short limits so that the stall ends quickly; they must be set before the transfer starts.
    m.setTimeouts(1, 1);
    LogCapture log;
    EXPECT_FALSE(m.downLoad());
    EXPECT_TRUE(log.contains("Timeout was reached"));
    // The byte that did arrive stays on disk, where a later run can resume from it.
    EXPECT_EQ(archive(), s_remote.substr(0, 1));
}

TEST_F(AssetsManagerTest, AbortStopsARunningTransfer) {
    // /slow/ trickles the file at 64 KB/s: without the abort it would take seconds.
    AssetsManager m = manager(s_nginx->url("slow/res/quil.1.0.5.zip"));
    // Starts as true so that the false checked below can only come from downLoad().
    bool result = true;
    // The counter is shared by the process and may still hold an earlier test's bytes. Without the
    // reset the poll could succeed before this transfer has received anything, and the abort would
    // not hit a running one.
    g_iNowDownloaded.store(0);
    std::thread worker([&] { result = m.downLoad(); });
    ASSERT_TRUE(pollUntil([&] { return m.getNowDownloaded() > 0; }, 60000));
    m.abort();
    // The worker writes result, so it may be read only after the join.
    worker.join();
    EXPECT_FALSE(result);
    // The whole file would take about 4.6 seconds at that rate, so a shorter archive shows that
    // the transfer was cut off midway.
    EXPECT_LT(archive().size(), s_remote.size());
}

// The update window's resume: the state store gives the range from the archive on disk when the
// recorded URL is the one offered again, and the downloader completes it.
TEST_F(AssetsManagerTest, ResumesFromTheRangeTheStateStoreGives) {
    // The first state object records the URL and the second loads it again, as after a restart of
    // the program. Both use the same root folder, where the range is worked out from the size of
    // assets.zip.
    engine::FileUtils::instance().setWritablePath(m_storage.path());
    engine::UserDefault::instance().reset();
    const std::string url = s_nginx->url("res/quil.1.0.5.zip");
    CUpdateState state(nullptr);
    state.setRootPath(m_storage.path());
    state.m_packageUrl = url;
    state.saveDonwnedFileName(url);
    ASSERT_TRUE(writeFile(m_storage / "assets.zip", s_remote.substr(0, 77777)));

    CUpdateState restarted(nullptr);
    restarted.setRootPath(m_storage.path());
    restarted.loadStateFile();
    // The offered URL is set after loading and equals the recorded one, which is the condition for
    // getting a resume range.
    restarted.m_packageUrl = url;
    const std::string range = restarted.getStrLen();
    EXPECT_EQ(range, "77777-");
    AssetsManager m = manager(url);
    m.setDownloadFrom(range.c_str());
    EXPECT_EQ(m.getDownloadFileLenth(), static_cast<int32_t>(kFileSize - 77777));
    ASSERT_TRUE(m.downLoad());
    // The counter covers this transfer only, not the bytes already on disk: 300,017 - 77,777 =
    // 222,240.
    EXPECT_EQ(m.getNowDownloaded(), static_cast<int32_t>(kFileSize - 77777));
    EXPECT_EQ(sha256(archive()), sha256(s_remote));
    // Removes the recorded URL so that later tests start without a download to resume.
    engine::UserDefault::instance().reset();
}
