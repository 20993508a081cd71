// The analytics wrapper over the desktop kit: custom-event parsing, what reaches the report file
// (one JSON line per call, escaped texts, doubles as doubles), refusals, a report folder that
// cannot be written, and the wrapper from Lua.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "GameClient/binding/ClientBinding.h"
#include "GameClient/sdk/CMyTalkingData.h"
#include "GameClient/sdk/talkingdata/TDCCAccount.h"
#include "GameClient/sdk/talkingdata/TDReportLog.h"
#include "engine/resources/FileUtils.h"
#include "support/LogCapture.h"
#include "support/LuaRunner.h"

namespace {
using Items = std::vector<std::string>;

// Every test gets its own folder, named after the test that is running, so one test's report file
// cannot show up in another's. The state under test is process-wide: the FileUtils singleton, the
// static TDReportLog and the global g_myTalkingData. SetUp therefore puts all three back to a
// known start.
class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = ::testing::TempDir() + "analytics_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
        engine::FileUtils& files = engine::FileUtils::instance();
        files.resetForTests();
        files.createDirectory(folder);
        // The writable path decides where TDReportLog::path() points, so it is set before the
        // remove below. Otherwise the delete would hit some other file, and lines left by an
        // earlier run would appear in this test's reports().
        files.setWritablePath(folder);
        std::remove(TDReportLog::path().c_str());
        TDReportLog::resetForTests();
        // A default-constructed wrapper has no account, which the test of refused account reports
        // depends on. The test that needs an account from the start builds its own wrapper.
        g_myTalkingData = CMyTalkingData();
    }
    void TearDown() override { engine::FileUtils::instance().resetForTests(); }

    // The report lines written so far, without their sequence numbers.
    std::vector<std::string> reports() const {
        // Cuts everything between the opening brace and the "call" field, then puts the brace
        // back: {"seq":1,"call":"X"} becomes {"call":"X"}. Expected texts thus do not depend on
        // how many calls came before. A line without a "call" field is kept whole, so it shows up
        // as a mismatch instead of vanishing. A file that does not exist gives an empty list.
        std::vector<std::string> lines;
        std::ifstream in(folder + TDReportLog::kFileName);
        for (std::string line; std::getline(in, line);) {
            size_t call = line.find(",\"call\"");
            lines.push_back(call == std::string::npos ? line : "{" + line.substr(call + 1));
        }
        return lines;
    }

    // Ends in a slash, because file names and subfolders are appended to it directly.
    std::string folder;
};
}  // namespace

// A comma ends an item, even an empty one, and text after the last comma is one more item only if
// it is not empty. So "a,b,c" gives three items, "a,b," gives two, and "a,b,," gives three with an
// empty last one. Text without a comma is the exception: it gives nothing instead of one item.
TEST(EventTextTest, SplitsAtCommas) {
    struct Case {
        const char* text;
        Items items;
    };
    const Case cases[] = {
        {"a,b,c", {"a", "b", "c"}},
        {"a,b,", {"a", "b"}},  // a comma at the end closes the list
        {"level", {}},         // no comma: no items at all
        {"", {}},
        {",", {""}},
        {"a,,b", {"a", "", "b"}},
        {",a", {"", "a"}},
        {"a,b,,", {"a", "b", ""}},
        {"名字,小明,城市,北京", {"名字", "小明", "城市", "北京"}},
    };
    for (const Case& c : cases) EXPECT_EQ(CMyTalkingData::splitEventText(c.text), c.items) << c.text;
}

// The items of the text are taken in twos as key and value. "level,3,coins,50" makes two params,
// written in key order, so coins comes before level. No items at all still counts as even and is
// reported with empty params, while an odd number drops the whole event. When a key is repeated
// the first value stays: "a,1,a,2" reports a as 1.
TEST_F(AnalyticsTest, CustomEvents) {
    struct Case {
        const char* text;
        const char* report;  // null: nothing reported
        // Counts the pairs read from the text, not the params that reach the report. The repeated
        // key logs two pairs for one param, and the three-item text logs its one full pair
        // although the event is then refused.
        int pairsLogged;
    };
    const Case cases[] = {
        {"level,3,coins,50",
         R"({"call":"TDCCTalkingDataGA.onEvent","eventId":"e1","params":{"coins":"50","level":"3"}})", 2},
        {"level,3,coins", nullptr, 1},
        {"", R"({"call":"TDCCTalkingDataGA.onEvent","eventId":"e1","params":{}})", 0},
        {"level", R"({"call":"TDCCTalkingDataGA.onEvent","eventId":"e1","params":{}})", 0},
        {"a,1,a,2", R"({"call":"TDCCTalkingDataGA.onEvent","eventId":"e1","params":{"a":"1"}})", 2},
        {"say,\"hi\" \\ 你好,",
         R"({"call":"TDCCTalkingDataGA.onEvent","eventId":"e1","params":{"say":"\"hi\" \\ 你好"}})", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Reports are appended to the file, so without this each case would also see the lines of
        // the cases before it. It works only as long as the log opens the file by its path again
        // for a later line.
        std::remove(TDReportLog::path().c_str());
        LogCapture log;
        g_myTalkingData.onEvent("e1", c.text);
        EXPECT_EQ(log.count("Event Statistics-----------key :"), c.pairsLogged);
        if (c.report) {
            EXPECT_EQ(reports(), std::vector<std::string>{c.report});
            EXPECT_TRUE(log.contains("EventId: e1"));
        } else {
            EXPECT_TRUE(reports().empty());
            // The 3 in the message is the item count of the only refused case, "level,3,coins". A
            // further odd case of another length needs its own number here.
            EXPECT_TRUE(log.contains("event e1 not reported: its text has an odd number of items (3)"));
        }
    }
}

TEST_F(AnalyticsTest, EveryCallIsOneLine) {
    // Constructing the wrapper with an id already reports setAccount, which is why the expected
    // list has fifteen lines for the fourteen calls below.
    CMyTalkingData player("acc-1");
    player.setAccountName("名字, \"quoted\"\n");
    player.setAccountType(CMyTalkingData::kAccountType10);
    player.setLevel(12);
    player.setGender(CMyTalkingData::kGenderFemale);
    player.setAge(30);
    player.setGameServer("s1");
    // The virtual currency amount is a double on its way to the report, so the 60 passed here is
    // written as 60.0. Item numbers, levels and ages stay integers without a decimal point.
    player.onChargeRequest("o1", "iap", 6.5, "CNY", 60, "alipay");
    player.onChargeSuccess("o1");
    player.onReward(0.1, "daily");
    player.onPurchase("sword", 2, 30);
    player.onUse("sword", 1);
    player.onBegin("m1");
    player.onCompleted("m1");
    player.onFailed("m2", "boss,\ttoo strong");
    const std::vector<std::string> expected = {
        R"({"call":"TDCCAccount.setAccount","accountId":"acc-1"})",
        R"({"call":"TDCCAccount.setAccountName","accountId":"acc-1","accountName":"名字, \"quoted\"\n"})",
        R"({"call":"TDCCAccount.setAccountType","accountId":"acc-1","accountType":20})",
        R"({"call":"TDCCAccount.setLevel","accountId":"acc-1","level":12})",
        R"({"call":"TDCCAccount.setGender","accountId":"acc-1","gender":2})",
        R"({"call":"TDCCAccount.setAge","accountId":"acc-1","age":30})",
        R"({"call":"TDCCAccount.setGameServer","accountId":"acc-1","gameServer":"s1"})",
        R"({"call":"TDCCVirtualCurrency.onChargeRequest","orderId":"o1","iapId":"iap","currencyAmount":6.5,)"
        R"("currencyType":"CNY","virtualCurrencyAmount":60.0,"paymentType":"alipay"})",
        R"({"call":"TDCCVirtualCurrency.onChargeSuccess","orderId":"o1"})",
        R"({"call":"TDCCVirtualCurrency.onReward","virtualCurrencyAmount":0.1,"reason":"daily"})",
        R"({"call":"TDCCItem.onPurchase","item":"sword","itemNumber":2,"priceInVirtualCurrency":30.0})",
        R"({"call":"TDCCItem.onUse","item":"sword","itemNumber":1})",
        R"({"call":"TDCCMission.onBegin","missionId":"m1"})",
        R"({"call":"TDCCMission.onCompleted","missionId":"m1"})",
        R"({"call":"TDCCMission.onFailed","missionId":"m2","failedCause":"boss,\ttoo strong"})",
    };
    EXPECT_EQ(reports(), expected);
    // The same account object for the same id; the lines are numbered in order.
    EXPECT_EQ(TDCCAccount::setAccount("acc-1"), player.account());
    // Reads the raw file because reports() strips the sequence number. Searching with rfind from
    // position 0 is a prefix test, and the comma after the 1 keeps a number such as 10 from
    // matching. Numbering starts at 1 here since SetUp reset the log.
    std::ifstream in(folder + TDReportLog::kFileName);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first.rfind("{\"seq\":1,", 0), 0u) << first;
}

TEST_F(AnalyticsTest, BadTexts) {
    struct Case {
        std::string text;
        const char* json;
        bool warned;
    };
    // The explicit length 6 in the first case is three letters plus three control bytes. The text
    // reaches the wrapper through c_str(), so a case with a zero byte inside would be cut there.
    const Case cases[] = {
        {std::string("ctl\x01\x1f\x7f", 6), R"("ctl\u0001\u001f\u007f")", false},
        {"\xe4\xb8\xad\xe6\x96\x87", "\"中文\"", false},
        {"bad\xff", "\"bad\xEF\xBF\xBD\"", true},                            // not UTF-8 at all
        {"cut\xe4\xb8", "\"cut\xEF\xBF\xBD\xEF\xBF\xBD\"", true},            // a sequence cut short
        {"\xc0\xaf", "\"\xEF\xBF\xBD\xEF\xBF\xBD\"", true},                  // an overlong '/'
        {"\xed\xa0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\"", true},  // a surrogate
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        std::remove(TDReportLog::path().c_str());
        LogCapture log;
        g_myTalkingData.onBegin(c.text.c_str());
        EXPECT_EQ(reports(),
                  std::vector<std::string>{std::string(R"({"call":"TDCCMission.onBegin","missionId":)") +
                                           c.json + "}"});
        // Comparing with the flag checks both directions: bad text must be logged, and good text
        // must not be.
        EXPECT_EQ(log.contains("missionId is not UTF-8"), c.warned);
    }
    // Numbers JSON cannot hold are written as null, with a log line.
    std::remove(TDReportLog::path().c_str());
    LogCapture log;
    g_myTalkingData.onReward(std::numeric_limits<double>::quiet_NaN(), "nan");
    g_myTalkingData.onReward(-std::numeric_limits<double>::infinity(), "inf");
    // Huge but still finite, so it is written as a number and adds no log line. That leaves two
    // warnings for the three rewards.
    g_myTalkingData.onReward(1e300, "big");
    EXPECT_EQ(reports(),
              (std::vector<std::string>{
                  R"({"call":"TDCCVirtualCurrency.onReward","virtualCurrencyAmount":null,"reason":"nan"})",
                  R"({"call":"TDCCVirtualCurrency.onReward","virtualCurrencyAmount":null,"reason":"inf"})",
                  R"({"call":"TDCCVirtualCurrency.onReward","virtualCurrencyAmount":1e+300,"reason":"big"})",
              }));
    EXPECT_EQ(log.count("virtualCurrencyAmount is not a finite number"), 2);
}

// Account reports need an account: without one they are refused with a log line, not a crash.
TEST_F(AnalyticsTest, AccountReportsWithoutAnAccountAreRefused) {
    LogCapture log;
    g_myTalkingData.setLevel(3);
    g_myTalkingData.setAccountName("x");
    g_myTalkingData.setGameServer("s");
    EXPECT_TRUE(reports().empty());
    EXPECT_TRUE(log.contains("CMyTalkingData::setLevel: no account set, not reported"));
    EXPECT_EQ(log.count("no account set"), 3);
    g_myTalkingData.setAccount("p");
    g_myTalkingData.setLevel(3);
    // Looks at the last line only, because setAccount has just written a line of its own before
    // this one.
    EXPECT_EQ(reports().back(), R"({"call":"TDCCAccount.setLevel","accountId":"p","level":3})");
}

// A report folder that cannot be written keeps the lines; they are written, in order, once it can.
TEST_F(AnalyticsTest, ReportsWaitForAWritableFolder) {
    engine::FileUtils& files = engine::FileUtils::instance();
    // This subfolder is never created, so the report file in it cannot be opened.
    files.setWritablePath(folder + "missing/");
    LogCapture log;
    g_myTalkingData.onBegin("m1");
    g_myTalkingData.onCompleted("m1");
    EXPECT_EQ(TDReportLog::pendingCount(), 2u);
    EXPECT_TRUE(log.contains("missing/talkingdata.jsonl"));
    files.setWritablePath(folder);
    // The next report is what shows the recovery: once it returns, nothing is pending and the two
    // held lines stand in the file ahead of the new one.
    g_myTalkingData.onBegin("m2");
    EXPECT_EQ(TDReportLog::pendingCount(), 0u);
    EXPECT_EQ(reports(), (std::vector<std::string>{
                             R"({"call":"TDCCMission.onBegin","missionId":"m1"})",
                             R"({"call":"TDCCMission.onCompleted","missionId":"m1"})",
                             R"({"call":"TDCCMission.onBegin","missionId":"m2"})",
                         }));
}

TEST_F(AnalyticsTest, FromLua) {
    registerClientBinding();
    LuaRunner lua;
    EXPECT_EQ(lua.number("CMyTalkingData.kAccountAnonymous"), 0);
    EXPECT_EQ(lua.number("CMyTalkingData.kAccountND91"), 5);
    EXPECT_EQ(lua.number("CMyTalkingData.kAccountType1"), 11);
    EXPECT_EQ(lua.number("CMyTalkingData.kAccountType10"), 20);
    EXPECT_EQ(lua.number("CMyTalkingData.kGenderFemale"), 2);
    // A missing field is nil and so false: scripts get no way to delete a wrapper by hand.
    EXPECT_FALSE(lua.truth("CMyTalkingData.delete"));

    // Assigning to the global copies the wrapper, its account with it.
    ASSERT_TRUE(lua.run("g_myTalkingData = CMyTalkingData('lua-acc') g_myTalkingData:setLevel(7.9)"));
    ASSERT_TRUE(lua.run("g_myTalkingData:onPurchase('剑', 2, 30) g_myTalkingData:onEvent('e', 'k,v')"));
    // Mission reports need no account, so a bare wrapper can send them. Being a local, it leaves
    // the global and its account untouched, as the check after the reports confirms.
    ASSERT_TRUE(lua.run("local t = CMyTalkingData() t:onBegin('local')"));
    EXPECT_EQ(
        reports(),
        (std::vector<std::string>{
            R"({"call":"TDCCAccount.setAccount","accountId":"lua-acc"})",
            R"({"call":"TDCCAccount.setLevel","accountId":"lua-acc","level":7})",
            R"({"call":"TDCCItem.onPurchase","item":"剑","itemNumber":2,"priceInVirtualCurrency":30.0})",
            R"({"call":"TDCCTalkingDataGA.onEvent","eventId":"e","params":{"k":"v"}})",
            R"({"call":"TDCCMission.onBegin","missionId":"local"})",
        }));
    EXPECT_EQ(g_myTalkingData.account(), TDCCAccount::setAccount("lua-acc"));

    struct Case {
        const char* code;
        const char* error;
    };
    // The calls written with a dot pass self by hand, and the two wrong kinds differ: nil is
    // reported as an invalid 'self', a number as an ordinary argument error. A failing constructor
    // call is reported under the name 'new'.
    const Case cases[] = {
        {"g_myTalkingData:onEvent(nil, 'a,b')", "error in function 'onEvent'"},
        {"g_myTalkingData:onEvent('e', {})", "error in function 'onEvent'"},
        {"g_myTalkingData:onPurchase('x', 'many', 3)", "error in function 'onPurchase'"},
        {"CMyTalkingData.onBegin(nil, 'm')", "invalid 'self' in function 'onBegin'"},
        {"CMyTalkingData.onBegin(7, 'm')", "error in function 'onBegin'"},
        {"g_myTalkingData = 5", "invalid type in variable assignment"},
        {"CMyTalkingData(nil)", "error in function 'new'"},
    };
    for (const Case& c : cases) {
        std::string error = lua.errorOf(c.code);
        EXPECT_NE(error.find(c.error), std::string::npos) << c.code << " gave: " << error;
    }
}
