// The image id map read from "imgidfile.xml": lookups, replaced and skipped entries, long names,
// malformed files, and reading on first use.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "GameClient/shell/CConfigDataCenter.h"
#include "GameClient/shell/CGlobalClient.h"
#include "engine/resources/FileUtils.h"
#include "support/LogCapture.h"

namespace {
class ImgIdMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = ::testing::TempDir() + "imgid_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
        engine::FileUtils& files = engine::FileUtils::instance();
        files.resetForTests();
        files.createDirectory(folder);
        files.setSearchPaths({folder});
        std::remove((folder + "imgidfile.xml").c_str());
        files.purgeCachedEntries();
    }
    void TearDown() override { engine::FileUtils::instance().resetForTests(); }
    void write(const std::string& text) {
        std::ofstream(folder + "imgidfile.xml", std::ios::binary) << text;
        engine::FileUtils::instance().purgeCachedEntries();
    }
    static std::string nameOf(CImgIDMapFileNameConfig& map, int id) {
        const SImgIDMapFileName_Info* info = map.GetImgIDMapFileName(id);
        return info ? std::string(info->fileName) : "(none)";
    }
    std::string folder;
};
}  // namespace

TEST_F(ImgIdMapTest, Lookups) {
    write(R"(<?xml version="1.0" encoding="UTF-8"?>
<images>
    <img id="5" src="a.png"/>
    <img id="5" src="b.png"/>
    <pic id="7" src="图片/七.png"/>
    <img id="0" src="zero.png"/>
    <img id="-3" src="negative.png"/>
    <img id="8"/>
    <img src="no-id.png"/>
    <img id="x9" src="not-a-number.png"/>
    <img id="12abc" src="trailing.png"/>
    <img id="99999999999" src="too-big.png"/>
    <img id="2147483647" src="max.png"/>
    <img id="10" src=""/>
</images>)");
    CImgIDMapFileNameConfig map;
    LogCapture log;
    ASSERT_TRUE(map.Create());
    struct Case {
        int id;
        const char* name;
    };
    const Case cases[] = {
        {5, "b.png"},  // the later element replaces the earlier
        {7, "图片/七.png"}, {0, "(none)"},           {-3, "(none)"}, {8, "(none)"}, {9, "(none)"},
        {12, "(none)"},     {2147483647, "max.png"}, {10, ""},       {6, "(none)"},  // never stored
    };
    for (const Case& c : cases) EXPECT_EQ(nameOf(map, c.id), c.name) << c.id;
    EXPECT_EQ(map.size(), 4u);
    EXPECT_EQ(map.GetImgIDMapFileName(7)->id, 7);
    // The element without an id is skipped: it does not take over id 5 (the element before it is
    // id 8) nor any other.
    EXPECT_TRUE(log.contains("id \"(none)\" is not a decimal number, skipped"));
    EXPECT_TRUE(log.contains("id \"12abc\" is not a decimal number"));
    EXPECT_TRUE(log.contains("id -3 is not positive"));
    EXPECT_TRUE(log.contains("(id 8) has no src"));

    // A second Create adds to the first.
    write(R"(<images><img id="6" src="six.png"/><img id="5" src="c.png"/></images>)");
    ASSERT_TRUE(map.Create());
    EXPECT_EQ(nameOf(map, 6), "six.png");
    EXPECT_EQ(nameOf(map, 5), "c.png");
    EXPECT_EQ(nameOf(map, 7), "图片/七.png");
}

// Names beyond 63 bytes are cut at a character boundary; nothing overflows the record.
TEST_F(ImgIdMapTest, LongNamesAreCut) {
    const std::string ascii(100, 'a');
    std::string chinese;
    for (int i = 0; i < 30; ++i) chinese += "图";  // 3 bytes each: 63 bytes fit exactly 21
    write("<images><img id=\"1\" src=\"" + ascii + "\"/><img id=\"2\" src=\"x" + chinese + "\"/></images>");
    CImgIDMapFileNameConfig map;
    LogCapture log;
    ASSERT_TRUE(map.Create());
    EXPECT_EQ(nameOf(map, 1), std::string(63, 'a'));
    std::string cut = "x";
    for (int i = 0; i < 20; ++i) cut += "图";  // 61 bytes: the 21st character would end at byte 64
    EXPECT_EQ(nameOf(map, 2), cut);
    EXPECT_EQ(log.count("is longer than 63 bytes, cut"), 2);
}

TEST_F(ImgIdMapTest, MalformedFilesLeaveTheMapAsItWas) {
    const char* files[] = {
        nullptr,  // no file at all
        "",
        "\x89PNG\r\n\x1a\n binary",
        "<?xml version=\"1.0\"?><!-- only a comment -->",
    };
    for (const char* text : files) {
        SCOPED_TRACE(text ? text : "(missing)");
        if (text) write(text);
        CImgIDMapFileNameConfig map;
        LogCapture log;
        EXPECT_FALSE(map.Create());
        EXPECT_EQ(map.size(), 0u);
        EXPECT_TRUE(log.contains("image id map: imgidfile.xml"));
    }
    // A file cut off after its first entry: the parser keeps what it read before the error (which
    // it reports with the file and line), so that entry is known.
    write("<images><img id=\"1\" src=\"a.png\"/>");
    CImgIDMapFileNameConfig map;
    LogCapture log;
    EXPECT_TRUE(map.Create());
    EXPECT_EQ(map.size(), 1u);
    EXPECT_TRUE(log.contains("imgidfile.xml:1: Error reading Element value."));
}

// The global client's holder reads the map on the first lookup (once, even when that fails).
TEST_F(ImgIdMapTest, TheHolderReadsOnFirstUse) {
    CConfigDataCenter* center = g_GlobalClient.GetConfigDataCenter();
    center->resetForTests();
    LogCapture log;
    EXPECT_EQ(center->GetImgIDMapFileName(1), nullptr);
    EXPECT_EQ(center->GetImgIDMapFileName(1), nullptr);
    EXPECT_EQ(log.count("image id map: imgidfile.xml not loaded"), 1);

    center->resetForTests();
    write(R"(<images><img id="1" src="one.png"/></images>)");
    const SImgIDMapFileName_Info* info = center->GetImgIDMapFileName(1);
    ASSERT_NE(info, nullptr);
    EXPECT_STREQ(info->fileName, "one.png");
    center->resetForTests();
}
