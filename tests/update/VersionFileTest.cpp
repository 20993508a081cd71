// The version-file request against nginx: the last line is kept, error pages never pass for a
// version, and transfer failures give libcurl's code.
#include <gtest/gtest.h>

#include "GameClient/update/CVersionFile.h"
#include "support/LogCapture.h"
#include "support/NginxServer.h"

TEST(VersionFileTest, KeepsTheLastLineOrGivesTheErrorCode) {
    NginxServer nginx;
    ASSERT_TRUE(nginx.start()) << nginx.error();
    ASSERT_TRUE(nginx.writeFile("one.txt", "1.0.5"));
    ASSERT_TRUE(nginx.writeFile("two.txt", "changes: fixes\n1.0.3:1.0.5"));
    ASSERT_TRUE(nginx.writeFile("feed.txt", "1.0.5\n"));
    // Bytes from 0x80 (a signed or unsigned char alike) are kept as they came.
    ASSERT_TRUE(nginx.writeFile("high.txt", "\xe7\x89\x88\n\xff\x80 1.0.6"));
    struct Case {
        std::string url;
        int32_t code;
        const char* text;
    } cases[] = {
        {nginx.url("one.txt"), 0, "1.0.5"},
        {nginx.url("two.txt"), 0, "1.0.3:1.0.5"},
        {nginx.url("feed.txt"), 0, ""},  // an empty last line
        {nginx.url("moved/one.txt"), 0, "1.0.5"},
        {nginx.url("status/404"), 22, ""},
        {nginx.url("status/503"), 22, ""},
        {"http://127.0.0.1:1/version.txt", 7, ""},
        {nginx.url("high.txt"), 0, "\xff\x80 1.0.6"},
    };
    for (const Case& c : cases) {
        std::string text = "stale";
        LogCapture log;
        EXPECT_EQ(CVersionFile::request(c.url, &text, "__"), c.code) << c.url;
        EXPECT_EQ(text, c.text) << c.url;
        EXPECT_EQ(log.contains("__can not get version file content, error code is " + std::to_string(c.code)),
                  c.code != 0);
    }
}
