// XML text checking: hostile text is refused or parsed inside its buffer.
#include <gtest/gtest.h>

#include <string>

#include "engine/resources/XmlText.h"

namespace {

// Each case is the exact bytes handed to the parser; under ASan a read past them fails the test.
TEST(XmlText, HostileTextIsRefusedOrParsedInsideTheBuffer) {
    struct Case {
        const char* name;
        std::string text;
        bool parses;
    } cases[] = {
        {"plain", "<a><b x=\"1\"/></a>", true},
        {"ends inside a UTF-8 sequence", std::string("<a>\xe4\xb8", 5), false},
        {"attribute ends inside a UTF-8 sequence", std::string("<a x=\"\xf0\x9f", 8), false},
        {"embedded NUL", std::string("<a>\0</a>", 8), false},
        {"unclosed", "<a><b>", false},
        {"empty", "", false},
    };
    for (const auto& c : cases) {
        TiXmlDocument document;
        std::string why;
        // A heap copy of exactly the case's size, so any over-read is outside an allocation.
        std::string exact(c.text);
        exact.shrink_to_fit();
        EXPECT_EQ(engine::parseXmlText(document, exact.data(), exact.size(), TIXML_ENCODING_UTF8, &why),
                  c.parses)
            << c.name << ": " << why;
        if (!c.parses) {
            EXPECT_FALSE(why.empty()) << c.name;
        }
    }
}

TEST(XmlText, DeepNestingIsRefusedBeforeTinyXmlRecursesIntoIt) {
    std::string deep;
    for (int i = 0; i < 100000; ++i) deep += "<a>";
    TiXmlDocument document;
    std::string why;
    EXPECT_FALSE(engine::parseXmlText(document, deep.data(), deep.size(), TIXML_ENCODING_UTF8, &why));
    EXPECT_NE(why.find("nested deeper"), std::string::npos);

    std::string shallow = "<r>";
    for (int i = 0; i < 1000; ++i) shallow += "<!-- <a><b> --><c/>";
    shallow += "</r>";
    EXPECT_EQ(engine::xmlMarkupDepth(shallow.data(), shallow.size()), 2);
    const std::string cdata = "<?xml version='1.0'?><a b='<c>'><![CDATA[<d><e>]]></a>";
    EXPECT_EQ(engine::xmlMarkupDepth(cdata.data(), cdata.size()), 1);
    // Cut inside a tag or a comment: counted up to the cut, never beyond the text.
    EXPECT_EQ(engine::xmlMarkupDepth("<a><b x='1", 10), 2);
    EXPECT_EQ(engine::xmlMarkupDepth("<a><!-- <b>", 11), 1);
    EXPECT_TRUE(engine::parseXmlText(document, shallow.data(), shallow.size(), TIXML_ENCODING_UTF8, nullptr));
}

}  // namespace
