// The update state store: the state file and the user-default keys across restarts, the resume
// range, the version resets, and a half-unpacked tree after a crash.
#include <gtest/gtest.h>

#include "GameClient/shell/SGameParameter.h"
#include "GameClient/update/AssetsManager.h"
#include "GameClient/update/CUpdateState.h"
#include "UpdateTestSupport.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/UserDefault.h"

using namespace updatetest;

namespace {
class UpdateStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::instance().setWritablePath(m_root.path());
        engine::UserDefault::instance().reset();
        copyParameterText(m_config.resVersion, "1.0.2", "resVersion");
        copyParameterText(m_config.apkVersion, "1.2.0", "apkVersion");
    }
    void TearDown() override {
        engine::FileUtils::instance().resetForTests();
        engine::UserDefault::instance().reset();
    }
    // A store as the update window makes it at start-up (after a restart when called again).
    std::unique_ptr<CUpdateState> startStore() {
        engine::UserDefault::instance().reset();
        auto store = std::make_unique<CUpdateState>(&m_config);
        store->setRootPath(m_root.path());
        store->loadStateFile();
        return store;
    }
    std::string key(const char* name) { return engine::UserDefault::instance().getStringForKey(name); }

    TempFolder m_root;
    SGameParameter m_config;
};
}  // namespace

TEST_F(UpdateStateTest, RecordsSurviveARestartAndKeepEachOther) {
    const std::string url = "http://cdn.example/res/quil.1.0.5.zip";
    auto store = startStore();
    EXPECT_EQ(store->getDonwnedFileName(), "");
    EXPECT_EQ(store->getSaveZipState(), 0);
    store->saveDonwnedFileName(url);
    store->setUncompressTag("start");
    store->saveApkDown("complete");

    store = startStore();
    EXPECT_EQ(store->getDonwnedFileName(), url);
    EXPECT_EQ(store->getSaveZipState(), 0);
    EXPECT_EQ(key("uncompress"), "start");
    EXPECT_EQ(store->getApkDown(), "complete");

    // The local-archive record joins the download record, and only from generation 2 on.
    const std::string before = readFile(m_root / "quilRes.xml");
    for (int32_t generation : {0, 1}) {
        store->m_iNewZip = generation;
        store->saveZipState();
        EXPECT_EQ(readFile(m_root / "quilRes.xml"), before);
    }
    store->m_iNewZip = 3;
    store->saveZipState();
    store = startStore();
    EXPECT_EQ(store->getSaveZipState(), 3);
    EXPECT_EQ(store->getDonwnedFileName(), url);
    EXPECT_FALSE(exists(m_root / "quilRes.xml.tmp"));

    // Rewriting one record replaces only its own: a later download keeps the generation, a later
    // generation keeps the download, and each stays one record.
    const std::string later = "http://cdn.example/res/quil.1.0.6.zip";
    store->saveDonwnedFileName(later);
    store->m_iNewZip = 4;
    store->saveZipState();
    store = startStore();
    EXPECT_EQ(store->getDonwnedFileName(), later);
    EXPECT_EQ(store->getSaveZipState(), 4);
    const std::string file = readFile(m_root / "quilRes.xml");
    EXPECT_EQ(file.find("quil.1.0.5"), std::string::npos) << file;
    EXPECT_EQ(file.find("state=\"3\""), std::string::npos) << file;
}

TEST_F(UpdateStateTest, RecordLookupReadsIdAsANumber) {
    struct Case {
        const char* file;
        const char* name;
        int32_t state;
    } cases[] = {
        {"<message><user id=\"1.0\" name=\"U\"/></message>", "U", 0},
        {"<message><user id=\"01\" name=\"U\"/></message>", "U", 0},
        {"<message><user id=\"1\"/></message>", "", 0},
        {"<message><user id=\"2\" state=\"7\"/></message>", "", 7},
        // An element without id compares with the number read before it.
        {"<message><user id=\"3\"/><user id=\"2\" state=\"5\"/><user name=\"V\" state=\"9\"/></message>", "",
         5},
        {"<message><user id=\"1\" name=\"A\"/><user name=\"B\"/></message>", "A", 0},
        // Unreadable files are empty documents.
        {"<message><user id=\"1\" name=\"U\"", "", 0},
        {"", "", 0},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(writeFile(m_root / "quilRes.xml", c.file));
        auto store = startStore();
        EXPECT_EQ(store->getDonwnedFileName(), c.name) << c.file;
        EXPECT_EQ(store->getSaveZipState(), c.state) << c.file;
    }
}

TEST_F(UpdateStateTest, ResumeRangeIsTheArchiveOnDiskForTheRecordedUrl) {
    const std::string url = "http://cdn.example/res/quil.1.0.5.zip";
    auto store = startStore();
    store->m_packageUrl = url;
    EXPECT_EQ(store->getStrLen(), "0-");  // no record
    store->saveDonwnedFileName(url);
    EXPECT_EQ(store->getStrLen(), "0-");  // no archive
    ASSERT_TRUE(writeFile(m_root / "assets.zip", std::string(12345, 'z')));
    EXPECT_EQ(store->getStrLen(), "12345-");
    store->m_packageUrl = url + "x";
    EXPECT_EQ(store->getStrLen(), "0-");  // another archive
}

TEST_F(UpdateStateTest, VersionsOnFirstRunAndAfterAnApplicationUpdate) {
    auto store = startStore();
    EXPECT_EQ(store->getVersion(), "1.0.2");  // the packaged resources
    EXPECT_EQ(key("current-version-code"), "1.0.2");
    store->m_strServerVersion = "1.0.5";
    store->saveNewVersion();
    EXPECT_TRUE(store->m_bVersionSaved);
    store = startStore();
    EXPECT_EQ(store->getVersion(), "1.0.5");

    struct Case {
        const char* stored;
        const char* current;
        bool reset;
    } cases[] = {
        {"", "1.2.0", true}, {"1.2.0", "1.2.0", false}, {"1.2.0", "1.3.0", true}, {"1.3.0", "1.2.9", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " -> " + c.current);
        engine::UserDefault::instance().setStringForKey("current-version-apk", c.stored);
        engine::UserDefault::instance().setStringForKey("current-version-code", "1.0.5");
        ASSERT_TRUE(engine::FileUtils::instance().createDirectory(m_root / "assets/lua"));
        copyParameterText(m_config.apkVersion, c.current, "apkVersion");
        store = startStore();
        store->checkApkVerForClient();
        EXPECT_EQ(key("current-version-code"), c.reset ? "1.0.2" : "1.0.5");
        EXPECT_EQ(key("current-version-apk"), c.reset ? c.current : c.stored);
        EXPECT_EQ(exists(m_root / "assets"), !c.reset);
    }
}

TEST_F(UpdateStateTest, CompareVersions) {
    struct Case {
        const char* a;
        const char* b;
        bool newer;
    } cases[] = {
        {"1.0.5", "1.0.4", true},  {"1.0.4", "1.0.5", false},      {"1.0.5", "1.0.5", false},
        {"1.0.10", "1.0.9", true}, {"2", "1.9.9", true},           {"1.0.0.1", "1.0.0", false},
        {"1.0", "1.0.1", false},   {"1.1", "1.0.1", true},         {"", "1.0", false},
        {"x.1", "0.0", true},      {"99999999999.0", "1.0", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CUpdateState::compareVersion2(c.a, c.b), c.newer) << c.a << " vs " << c.b;
    }
}

TEST_F(UpdateStateTest, UncompressTagNeedsTheArchive) {
    auto store = startStore();
    store->setUncompressTag("start");
    EXPECT_TRUE(store->getUncompressTag());  // no archive
    ASSERT_TRUE(writeFile(m_root / "assets.zip", "zip"));
    EXPECT_FALSE(store->getUncompressTag());
    EXPECT_FALSE(store->m_bResumeUnpack);
    store->setUncompressTag("end");
    EXPECT_TRUE(store->getUncompressTag());
    store->deleteVersion();
    EXPECT_EQ(key("current-version-code"), "");
}

// A crash (or a full disk) in the middle of an unpack leaves a tree that is neither the old
// resources nor the new ones; the next start must not take it for the recorded version.
TEST_F(UpdateStateTest, HalfUnpackedTreeFallsBackToThePackagedResources) {
    auto store = startStore();
    store->m_strServerVersion = "1.0.5";
    store->getVersion();
    store->saveNewVersion();  // the download completed
    // The second entry's data is damaged: the first one is written, then the unpack stops.
    const std::string second = randomBytes(9000, 1);
    ASSERT_TRUE(
        writeZip(m_root / "assets.zip", {{"assets/a.txt", "new a", false}, {"assets/b.bin", second, false}}));
    std::string archive = readFile(m_root / "assets.zip");
    archive[archive.find(second.substr(0, 32)) + 100] ^= 1;
    ASSERT_TRUE(writeFile(m_root / "assets.zip", archive));
    AssetsManager m("u", "v", m_root.path().c_str());
    EXPECT_FALSE(m.uncompress(""));

    store = startStore();
    EXPECT_EQ(store->getVersion(), "1.0.2");
    EXPECT_EQ(key("current-version-code"), "1.0.2");
    EXPECT_FALSE(exists(m_root / "assets"));
    EXPECT_FALSE(AssetsManager::isUnpackIncomplete(m_root.path()));
    // The next start with a whole tree keeps its version.
    store = startStore();
    EXPECT_EQ(store->getVersion(), "1.0.2");
}
