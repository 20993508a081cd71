// Start-up configuration: which file is read, key rules, defaults, bounded copies, and the second
// holder g_GameParameter.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "GameClient/net/CClientSocketSink.h"
#include "GameClient/shell/CGameParameter.h"
#include "GameClient/shell/CGlobalClient.h"
#include "engine/platform/Director.h"
#include "engine/resources/FileUtils.h"
#include "support/LogCapture.h"
#include "support/TestPaths.h"

namespace {
// The tests load into the process-wide g_GlobalClient and change the shared FileUtils, so the
// fixture saves the parameter record and the channel text first and puts them back afterwards.
// Without that, the values of one test would show up in the next.
class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the path, so no two tests of this fixture share their
        // configuration files. The closing slash is needed because file names are simply appended.
        dir = std::string(testing_paths::binaryDir()) + "/shell_config_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
        engine::FileUtils& files = engine::FileUtils::instance();
        files.resetForTests();
        files.createDirectory(dir);
        // The directory survives from one run to the next, and a config.xml left there would win
        // over the game_config.xml a test writes, or spoil the test that expects no file.
        std::remove((dir + "config.xml").c_str());
        std::remove((dir + "game_config.xml").c_str());
        files.setSearchPaths({dir});
        // A copy of the record itself, not of the pointer, because LoadParameter writes into that
        // same record.
        saved = *g_GlobalClient.getParameter();
        savedChannel = g_GlobalClient.getChannel();
    }
    void TearDown() override {
        *g_GlobalClient.getParameter() = saved;
        // The channel text is kept apart from the record, whose own channel field is a number, so
        // restoring the record does not bring it back.
        g_GlobalClient.setChannel(savedChannel);
        engine::FileUtils::instance().resetForTests();
    }
    // The temporary stream is closed at the end of its statement, so the text is on disk before
    // the purge. The purge makes later lookups see the new file, which matters to tests that write
    // more than once.
    void write(const std::string& name, const std::string& text) {
        std::ofstream(dir + name, std::ios::binary) << text;
        engine::FileUtils::instance().purgeCachedEntries();
    }
    SGameParameter& p() { return *g_GlobalClient.getParameter(); }

    std::string dir;
    SGameParameter saved;
    std::string savedChannel;
};
}  // namespace

// The numbers in the file differ from the defaults (4001 against 1000, 7 against 4, 3 against 1, 5
// against 1), so a key that was skipped would be noticed.
TEST_F(ConfigTest, GameConfigIsReadWhenThereIsNoConfigXml) {
    write(
        "game_config.xml",
        "<config><versionUrl>http://v/</versionUrl><resUrl>http://r/</resUrl><versionApkUrl>http://va/</"
        "versionApkUrl>"
        "<apkUrl>http://a/</apkUrl><loginIp>10.0.0.9</loginIp><loginPort>4001</loginPort><resDir>res</resDir>"
        "<resVersion>1.2.3</resVersion><reconnecttimes>7</reconnecttimes><reconnectinterval>3</"
        "reconnectinterval>"
        "<channel>5</channel></config>");
    g_GlobalClient.LoadParameter();
    EXPECT_STREQ(p().versionUrl, "http://v/");
    EXPECT_STREQ(p().resUrl, "http://r/");
    EXPECT_STREQ(p().versionApkUrl, "http://va/");
    EXPECT_STREQ(p().apkUrl, "http://a/");
    EXPECT_STREQ(p().loginIp, "10.0.0.9");
    EXPECT_EQ(p().loginPort, 4001);
    EXPECT_STREQ(p().resDir, "res");
    EXPECT_STREQ(p().resVersion, "1.2.3");
    EXPECT_EQ(p().dwReConnectTimes, 7u);
    EXPECT_EQ(p().dwReConnectInterval, 3u);
    EXPECT_EQ(p().channel, 5);
    // Without a platform the defined "Channel" is "", and it replaces "VLM" all the same.
    EXPECT_EQ(g_GlobalClient.getChannel(), "");
}

TEST_F(ConfigTest, ConfigXmlWinsOverGameConfig) {
    write("game_config.xml", "<c><loginIp>from-game-config</loginIp></c>");
    write("config.xml", "<c><loginIp>from-config</loginIp></c>");
    g_GlobalClient.LoadParameter();
    EXPECT_STREQ(p().loginIp, "from-config");
}

// Empty text and unreadable text are treated differently: the empty loginPort gives the default
// 1000, while "x" for reconnectinterval gives 0 and not its default 1. "12ab" is read up to the
// first letter and gives 12.
TEST_F(ConfigTest, KeyRules) {
    write("config.xml",
          "<root><loginPort></loginPort><Channel>9</Channel><channel>3</channel><channel>4</channel>"
          "<reconnecttimes>12ab</reconnecttimes><reconnectinterval>x</reconnectinterval>"
          "<other><loginIp>nested</loginIp></other><resVersion>  </resVersion></root>");
    // The nested loginIp is valid text at the wrong depth, so getting the default address shows
    // that the search does not go down into <other>.
    g_GlobalClient.LoadParameter();
    EXPECT_EQ(p().loginPort, 1000);        // present but empty: the default
    EXPECT_EQ(p().channel, 3);             // "Channel" is another key; the first "channel" wins
    EXPECT_EQ(p().dwReConnectTimes, 12u);  // leading digits
    EXPECT_EQ(p().dwReConnectInterval, 0u);
    EXPECT_STREQ(p().loginIp, "127.0.0.1");  // only direct children count
}

TEST_F(ConfigTest, NoFileGivesTheDefaultsAndLogsEachKey) {
    LogCapture log;
    g_GlobalClient.LoadParameter();
    EXPECT_STREQ(p().versionUrl, "127.0.0.1");
    EXPECT_STREQ(p().resDir, "127.0.0.1");
    EXPECT_EQ(p().loginPort, 1000);
    EXPECT_STREQ(p().resVersion, "");
    EXPECT_EQ(p().dwReConnectTimes, 4u);
    EXPECT_EQ(p().dwReConnectInterval, 1u);
    EXPECT_EQ(p().channel, 1);
    // Eleven is the number of keys the first test sets, from versionUrl to channel. The check is
    // "at least" because the same load also reads recvBacklogBytes.
    EXPECT_GE(log.count("read root node error"), 11);
}

// The field holds 79 bytes and the terminating zero. The 100 letters are cut to 79. The 30 Chinese
// characters take 90 bytes, and 26 of them fill 78; the 79th byte would be the first third of the
// next character, so it is left out.
TEST_F(ConfigTest, LongValuesAreCutInsideTheFieldAtACharacterBoundary) {
    std::string ascii(100, 'a');
    std::string chinese;
    for (int i = 0; i < 30; ++i) chinese += "服";  // 3 bytes each
    write("config.xml", "<c><versionUrl>" + ascii + "</versionUrl><resUrl>" + chinese + "</resUrl></c>");
    LogCapture log;
    g_GlobalClient.LoadParameter();
    EXPECT_EQ(std::string(p().versionUrl), std::string(79, 'a'));
    EXPECT_EQ(std::string(p().resUrl), chinese.substr(0, 78));  // 26 whole characters
    EXPECT_TRUE(log.contains("value of versionUrl cut"));
}

// This holder has its own keys, ip, port and desktopsize, the last split at the comma: "1024,600"
// becomes width 1024 and height 600. The reconnect values are missing from the file and come out
// as 4 and 1.
TEST_F(ConfigTest, GameParameterReadsItsKeysAndDefaults) {
    write("config.xml", "<c><ip>192.0.2.1</ip><port>7001</port><desktopsize>1024,600</desktopsize></c>");
    CGameParameter holder;
    EXPECT_TRUE(holder.LoadParameter());
    EXPECT_STREQ(holder.GetParameter().szServerIP, "192.0.2.1");
    EXPECT_EQ(holder.GetParameter().dwServerPort, 7001u);
    EXPECT_EQ(holder.GetParameter().dwReConnectTimes, 4u);
    EXPECT_EQ(holder.GetParameter().dwReConnectInterval, 1u);
    EXPECT_EQ(holder.GetParameter().dwDesktopWidth, 1024u);
    EXPECT_EQ(holder.GetParameter().dwDesktopHeight, 600u);

    write("config.xml", "<c><desktopsize>800,x</desktopsize></c>");
    EXPECT_TRUE(holder.LoadParameter());
    EXPECT_EQ(holder.GetParameter().dwDesktopWidth, 800u);
    EXPECT_EQ(holder.GetParameter().dwDesktopHeight, 600u);  // only what parses is stored
    EXPECT_STREQ(holder.GetParameter().szServerIP, "127.0.0.1");

    // Without config.xml the defaults hold: game_config.xml is not this holder's file.
    std::remove((dir + "config.xml").c_str());
    write("game_config.xml", "<c><port>7002</port><desktopsize>640,480</desktopsize></c>");
    engine::FileUtils::instance().purgeCachedEntries();
    // A new holder is needed, as the first one still carries 800 by 600 and could not show the
    // starting size of 1280 by 760.
    CGameParameter fresh;
    fresh.LoadParameter();
    EXPECT_EQ(fresh.GetParameter().dwDesktopWidth, 1280u);
    EXPECT_EQ(fresh.GetParameter().dwDesktopHeight, 760u);
    EXPECT_EQ(fresh.GetParameter().dwServerPort, 1000u);
}

// Both holders read the same config.xml through different keys; the ports 6553 and 6554 differ so
// that a mix-up between "port" and "loginPort" would fail.
TEST_F(ConfigTest, CreateWiresTheSinkAndLoadsBothHolders) {
    engine::Director::instance().resetForTests();
    write("config.xml", "<c><ip>127.0.0.1</ip><port>6553</port><loginPort>6554</loginPort></c>");
    // The fixture restores g_GlobalClient alone, so the record of g_GameParameter is saved and put
    // back here.
    SGameParameter savedGame = g_GameParameter.GetParameter();
    ASSERT_TRUE(g_GlobalClient.Create());
    EXPECT_EQ(g_GlobalClient.m_SocketManager.GetClientSocketSink(), &g_ClientSocketSink);
    EXPECT_EQ(p().loginPort, 6554);
    EXPECT_EQ(g_GameParameter.GetParameter().dwServerPort, 6553u);
    g_GameParameter.GetParameter() = savedGame;
    engine::Director::instance().resetForTests();
}

// A negative value counts as bad and gives the default, but a positive one that is too small, such
// as 12, is raised to the minimum instead.
TEST_F(ConfigTest, BacklogLimitComesFromConfigWithTheDefaultWhenAbsentOrBad) {
    CSocketManager& manager = g_GlobalClient.m_SocketManager;
    const struct {
        const char* file;
        int64_t limit;
    } cases[] = {{"<c><recvBacklogBytes>1048576</recvBacklogBytes></c>", 1048576},
                 {"<c/>", CSocketManager::kDefaultBacklogLimit},
                 {"<c><recvBacklogBytes>-1</recvBacklogBytes></c>", CSocketManager::kDefaultBacklogLimit},
                 {"<c><recvBacklogBytes>12</recvBacklogBytes></c>", CSocketManager::kMinimumBacklogLimit}};
    // The order of the cases helps: <c/> comes right after 1048576, so its result shows that a
    // missing key sets the default again and does not keep the limit loaded before.
    for (const auto& c : cases) {
        write("config.xml", c.file);
        g_GlobalClient.LoadParameter();
        EXPECT_EQ(manager.GetBacklogLimit(), c.limit) << c.file;
    }
    // The socket manager is not covered by TearDown, so the loaded limit is replaced here.
    manager.SetBacklogLimit(0);
}
