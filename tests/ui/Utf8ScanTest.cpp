// The layout parser's UTF-8 scan skips ASCII eight bytes at a time; the line it reports for the
// first broken sequence must be the one a byte-by-byte scan finds, wherever the break and the line
// ends fall against those eight-byte steps.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>

#include "GameClient/ui/CXmlParser.h"

namespace {

int byteByByte(const std::string& text) {
    int line = 1;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text.c_str()); *p;) {
        if (*p == '\n') ++line;
        int length = TiXmlBase::utf8ByteTable[*p];
        if (*p >= 0x80 && (length < 2 || *p < 0xC2)) return line;
        for (int k = 1; k < length; ++k)
            if ((p[k] & 0xC0) != 0x80) return line;
        p += length < 1 ? 1 : length;
    }
    return 0;
}

TEST(Utf8ScanTest, ReportsTheLineAByteByByteScanReports) {
    // ASCII with line ends at varying spacing, a valid Chinese character, then a broken byte or
    // sequence at every offset.
    const char* breaks[] = {"\xC0\x80", "\xE4\xB8", "\x80", "\xFF", "\xE4\xB8\xAD"};
    int checked = 0;
    for (const char* bad : breaks) {
        for (int newlineEvery = 1; newlineEvery <= 9; ++newlineEvery) {
            std::string base;
            for (int i = 0; i < 70; ++i)
                base += (i % newlineEvery == 0) ? '\n' : static_cast<char>('a' + i % 26);
            base.insert(23, "\xE4\xB8\xAD");
            for (size_t at = 0; at <= base.size(); ++at) {
                std::string text = base;
                text.insert(at, bad);
                ASSERT_EQ(CXmlParser::InvalidUtf8Line(text.c_str()), byteByByte(text))
                    << "break " << checked << " at " << at << " newline every " << newlineEvery;
                ++checked;
            }
            EXPECT_EQ(CXmlParser::InvalidUtf8Line(base.c_str()), 0);
        }
    }
    EXPECT_EQ(CXmlParser::InvalidUtf8Line(""), 0);
    EXPECT_EQ(CXmlParser::InvalidUtf8Line("12345678\n12345678\n1234567\xFF"), 3);
}

}  // namespace
