// The layout file and the builder: attribute reading rules, the XML parser, CreateWnd and the
// main-window building protocol, stock and main-window properties, zoom inheritance, abandoned and
// malformed screens (one log line per problem) and the whole-file checker.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GameClient/shell/CGlobalClient.h"
#include "GameClient/ui/CWndMgr.h"
#include "GameClient/ui/CWndSysHelper.h"
#include "GameClient/ui/CXmlParser.h"
#include "GameClient/ui/LayoutChecker.h"
#include "GameClient/ui/LayoutDiagnostics.h"
#include "GameClient/ui/LayoutValues.h"
#include "GameClient/ui/XContainer.h"
#include "GameClient/ui/XGeneralWindow.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/scene/Sprite.h"
#include "support/DirectorFixture.h"
#include "support/LogCapture.h"
#include "ui/UiTestSupport.h"

namespace {

using R = LayoutValues::Result;

// Follows a layout file from text to screen: LayoutValues turns attribute texts into numbers,
// CXmlParser holds the document, CWndMgr and g_WndSysHelper build screens from it, and
// checkLayoutFile goes over a whole file without a desktop. A reader may store the part it could
// read even when it reports kUnreadable, so the tests check the result and the stored value
// separately. The builder tests work on shared state (search paths, sprite frames, the helper's
// zoom and diagnostics), which is why their fixtures set up and tear down in a fixed order.
TEST(LayoutValuesTest, IntegersAndNumbers) {
    struct Case {
        const char* text;
        R result;
        int value;  // what is stored, starting from 7
    } ints[] = {
        {nullptr, R::kMissing, 7},     {"12", R::kClean, 12},
        {" -3 ", R::kClean, -3},       {"+4", R::kClean, 4},
        {"12abc", R::kUnreadable, 12}, {"abc", R::kUnreadable, 7},
        {"", R::kUnreadable, 7},       {"99999999999", R::kUnreadable, 7},
        {"0x10", R::kUnreadable, 0},
    };
    for (const Case& c : ints) {
        // The 7 shows whether the reader wrote at all: "abc" leaves it, "12abc" stores 12, and
        // "0x10" stores the 0 in front of the x.
        int value = 7;
        EXPECT_EQ(LayoutValues::readInt(c.text, &value), c.result) << (c.text ? c.text : "(null)");
        EXPECT_EQ(value, c.value) << (c.text ? c.text : "(null)");
    }
    // Results that are not finite count as no number, so "nan" and "inf" leave the 7, while "1.5x"
    // stores the 1.5 it begins with.
    struct DoubleCase {
        const char* text;
        R result;
        double value;
    } doubles[] = {
        {"2", R::kClean, 2},           {"0.5", R::kClean, 0.5},    {"1e2", R::kClean, 100},
        {"1.5x", R::kUnreadable, 1.5}, {"nan", R::kUnreadable, 7}, {"inf", R::kUnreadable, 7},
        {"x", R::kUnreadable, 7},
    };
    for (const DoubleCase& c : doubles) {
        double value = 7;
        EXPECT_EQ(LayoutValues::readDouble(c.text, &value), c.result) << c.text;
        EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    }
}

TEST(LayoutValuesTest, RectanglesColoursAndLists) {
    struct Case {
        const char* text;
        R result;
        engine::Rect rect;
    } rects[] = {
        {"1,2,3,4", R::kClean, {1, 2, 3, 4}},
        {"1.5, 2.5,3,4", R::kClean, {1.5f, 2.5f, 3, 4}},  // blanks before a number are fine
        {"1,2,3", R::kUnreadable, {1, 2, 3, 0}},          // missing fields stay 0
        {"1 ,2,3,4", R::kUnreadable, {1, 0, 0, 0}},       // a field stops at the first misfit
        {"1,2,x,4", R::kUnreadable, {1, 2, 0, 0}},
        {"1,2,3,4,5", R::kUnreadable, {1, 2, 3, 4}},
        {"nan,2,3,4", R::kUnreadable, {0, 0, 0, 0}},
    };
    for (const Case& c : rects) {
        engine::Rect rect(9, 9, 9, 9);
        // The array starts at 0 and readFloats stops at the first field it cannot finish.
        // "1,2,x,4" therefore gives 1, 2, 0, 0: the 4 behind the misfit is not reached.
        float f[4] = {0, 0, 0, 0};
        EXPECT_EQ(LayoutValues::readFloats(c.text, f, 4), c.result) << c.text;
        rect = engine::Rect(f[0], f[1], f[2], f[3]);
        EXPECT_EQ(rect, c.rect) << c.text;
    }
    engine::Color3B colour;
    EXPECT_EQ(LayoutValues::readColour("10,20,30", &colour), R::kClean);
    EXPECT_EQ(colour, engine::Color3B(10, 20, 30));
    EXPECT_EQ(LayoutValues::readColour("300,-1,5", &colour), R::kUnreadable);  // clamped, not wrapped
    EXPECT_EQ(colour, engine::Color3B(255, 0, 5));
    // The third component ends up 0 and not the 5 of the call before, so readColour writes all
    // three components even when the text runs out early.
    EXPECT_EQ(LayoutValues::readColour("10,20", &colour), R::kUnreadable);
    EXPECT_EQ(colour, engine::Color3B(10, 20, 0));

    std::vector<std::string> items;
    // Empty entries are dropped wherever they stand. The vector is replaced, not appended to:
    // after reading "," the a and b of the first call are gone.
    EXPECT_EQ(LayoutValues::readList("a,,b,", &items), R::kClean);
    EXPECT_EQ(items, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(LayoutValues::readList(",", &items), R::kClean);
    EXPECT_TRUE(items.empty());
}

// The readers' first rules, written on the C library (strtol, strtod): the readers must keep
// every result of theirs, malformed texts included.
struct Reference {
    R result;
    // A double holds every 32-bit int and every float exactly, so this one field serves all three
    // reference functions.
    double value;  // what is stored, starting from 7
};

// True when nothing but blanks is left, which separates a kClean number from one with text behind
// it. The cast keeps bytes above 0x7F from reaching isspace as negative values, for which its
// behaviour is undefined.
bool referenceBlanks(const char* p) {
    while (*p && std::isspace(static_cast<unsigned char>(*p))) ++p;
    return *p == '\0';
}

Reference referenceInt(const char* text) {
    // strtol sets errno on overflow but does not clear it on success, so an ERANGE left by an
    // earlier call would be taken for this one's.
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    // end == text means that no digits were found. The comparison with the int limits is needed
    // where long has 64 bits: there 99999999999 fits and raises no ERANGE.
    if (end == text || errno == ERANGE || v < INT_MIN || v > INT_MAX) return {R::kUnreadable, 7};
    return {referenceBlanks(end) ? R::kClean : R::kUnreadable, static_cast<double>(v)};
}

Reference referenceDouble(const char* text) {
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    if (end == text || !std::isfinite(v)) return {R::kUnreadable, 7};
    // strtod also accepts hexadecimal, which these rules do not: "0x10" counts as the 0 before the
    // x. Since end already lies behind the whole number, the blanks and the sign are skipped again
    // from the start. The 0 returned is positive even for "-0x1.8p1", and the bitwise comparison
    // would notice the difference.
    const char* p = text;
    while (std::isspace(static_cast<unsigned char>(*p))) ++p;
    if (*p == '+' || *p == '-') ++p;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) return {R::kUnreadable, 0};
    return {referenceBlanks(end) ? R::kClean : R::kUnreadable, v};
}

// One field of readFloats: strtod, and out of float range or non-finite is unreadable.
Reference referenceFloat(const char* text) {
    char* end = nullptr;
    // There is no hexadecimal rule here as there is in referenceDouble, so "0x10" is expected to
    // read as 16 when it is a float field.
    const double v = std::strtod(text, &end);
    // The bound lies below the largest float, about 3.4e38, so the cast in the next line cannot
    // overflow. "3e38" passes, "3.5e38" is unreadable.
    if (end == text || !std::isfinite(v) || v > 3.0e38 || v < -3.0e38) return {R::kUnreadable, 7};
    return {referenceBlanks(end) ? R::kClean : R::kUnreadable, static_cast<float>(v)};
}

// Gives one text to all three readers, each starting from a stored 7, and compares both the result
// and the stored value with the reference. The reference also says 7 where nothing may be written,
// so a reader that stores something on failure is caught.
void expectSameAsReference(const std::string& text) {
    int i = 7;
    const Reference ri = referenceInt(text.c_str());
    EXPECT_EQ(LayoutValues::readInt(text.c_str(), &i), ri.result) << "int \"" << text << "\"";
    EXPECT_EQ(i, static_cast<int>(ri.value)) << "int \"" << text << "\"";

    double d = 7;
    const Reference rd = referenceDouble(text.c_str());
    EXPECT_EQ(LayoutValues::readDouble(text.c_str(), &d), rd.result) << "double \"" << text << "\"";
    // Bit for bit: the same rounding, and the sign of a zero.
    EXPECT_EQ(std::memcmp(&d, &rd.value, sizeof d), 0)
        << "double \"" << text << "\": " << d << " against " << rd.value;

    float f = 7;
    const Reference rf = referenceFloat(text.c_str());
    EXPECT_EQ(LayoutValues::readFloats(text.c_str(), &f, 1), rf.result) << "float \"" << text << "\"";
    const float expected = static_cast<float>(rf.value);
    EXPECT_EQ(std::memcmp(&f, &expected, sizeof f), 0) << "float \"" << text << "\": " << f;
}

TEST(LayoutValuesTest, NumbersReadAsTheCLibraryReadsThem) {
    const struct {
        const char* what;
        std::vector<const char*> texts;
    } groups[] = {
        {"valid, with blanks and signs",
         {"0", "12", "-3", "+4", " \t5", "\n-12\n", "  7  ", "-0", "-0.0", "+0.0", "00042"}},
        {"fractions",
         {"1.5", ".5", "5.", "-.5", "+.25", "0.1", "0.3", "123.456", "3.14159265358979", "2.675",
          "0.0000000000000000000001", "0.00000000000000000000001", "1.00000000000000000001"}},
        {"mantissas at and past a double's exact range, and past 19 digits",
         {"9007199254740992", "9007199254740993", "9007199254740995.5", "1234567890123456789",
          "12345678901234567890", "0000000000000000000000000042", "123456789012345678901234567890.5"}},
        {"exponents",
         {"1e2", "1E-3", "2.5e+3", "-7e0", "1e", "1e+", "1e-", "1.e5", ".5e1", "1e400", "-1e400", "1e-400",
          "4.9e-324", "2.2250738585072011e-308", "3.5e38", "-3.5e38", "3e38"}},
        {"hexadecimal, infinities and not-a-number",
         {"0x10", "0X1p4", "-0x1.8p1", "0x", "0xg", "inf", "-infinity", "nan", "NAN(123)", "1inf"}},
        {"integers at the 32-bit limits",
         {"2147483647", "2147483648", "-2147483648", "-2147483649", "99999999999", "-99999999999999999999"}},
        {"garbage and empty",
         {"", " ", "+", "-", "+-1", "--1", ".", "..5", "1..5", "1.5.6", "1,5", "12abc", "1.5x", "7 8", "abc",
          "\xe4\xb8\x80", "1\xe4\xb8\x80"}},
    };
    for (const auto& group : groups) {
        SCOPED_TRACE(group.what);
        for (const char* text : group.texts) expectSameAsReference(text);
    }

    // Generated plain and exponent forms around the computed path's edges (a fixed seed).
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t range) {
        // Unsigned arithmetic wraps by definition, so the same texts come out on every platform
        // and a failing one can be reproduced.
        seed = seed * 1664525u + 1013904223u;
        // The low 8 bits are dropped because the low bits of such a generator repeat after short
        // periods. range must not be 0.
        return (seed >> 8) % range;
    };
    for (int n = 0; n < 20000; ++n) {
        std::string text;
        if (next(4) == 0) text += next(2) ? "-" : "+";
        // Up to 17 digits before the point and, below, up to 23 behind it. Either run may be
        // empty, so texts such as "", "-" and "." turn up among the numbers as well.
        for (uint32_t k = next(18); k > 0; --k) text += static_cast<char>('0' + next(10));
        if (next(3) > 0) {
            text += '.';
            for (uint32_t k = next(24); k > 0; --k) text += static_cast<char>('0' + next(10));
        }
        // One text in eight gets an exponent from -40 to 39. The cast comes before the subtraction
        // because uint32_t would wrap: 10 - 40 has to give -30. With a long run of digits the
        // upper end also passes the float limit.
        if (next(8) == 0) text += "e" + std::to_string(static_cast<int>(next(80)) - 40);
        expectSameAsReference(text);
    }
}

// Look-ups inside an element scope give TinyXML's answers (the same value storage), for the
// element in scope only; nested scopes serve the innermost element and give the outer one back.
TEST(LayoutValuesTest, ElementScopeAnswersAsTinyXml) {
    TiXmlElement element("label");
    for (const char* name : {"fontsize", "fontscale", "fontscalex", "id", "a"})
        element.SetAttribute(name, std::string(name) + "-value");
    // The absent names are shorter, longer or doubled forms of the present ones, or empty, so a
    // look-up that compares only a prefix or only the length would give a wrong answer.
    const char* names[] = {"fontsize", "fontscale", "fontscalex", "fontscal", "fontsiz", "font",
                           "id",       "i",         "idx",        "a",        "",        "fontsizefontsize"};
    TiXmlElement inner("button");
    inner.SetAttribute("id", "9");
    {
        const LayoutValues::ElementScope scope(&element);
        // EXPECT_EQ on two const char* compares the addresses. An equal copy of the text would
        // fail: the answer must be TinyXML's own storage, or null from both.
        for (const char* name : names)
            EXPECT_EQ(LayoutValues::text(&element, name), element.Attribute(name)) << name;
        {
            const LayoutValues::ElementScope nested(&inner);
            EXPECT_STREQ(LayoutValues::text(&inner, "id"), "9");
            EXPECT_EQ(LayoutValues::text(&inner, "fontsize"), nullptr);
            EXPECT_STREQ(LayoutValues::text(&element, "id"), "id-value");  // outside the scope: TinyXML
        }
        EXPECT_STREQ(LayoutValues::text(&element, "fontscalex"), "fontscalex-value");
        EXPECT_EQ(LayoutValues::text(&inner, "fontsize"), nullptr);
        int size = 0;
        EXPECT_EQ(LayoutValues::intAttribute(&inner, "id", &size), R::kClean);
        EXPECT_EQ(size, 9);
    }
    EXPECT_STREQ(LayoutValues::text(&element, "a"), "a-value");

    // More attributes than a scope keeps: all of them still answered (through TinyXML).
    TiXmlElement wide("edit");
    for (int i = 0; i < 40; ++i) wide.SetAttribute("attribute" + std::to_string(i), std::to_string(i));
    {
        const LayoutValues::ElementScope scope(&wide);
        for (int i = 0; i < 40; ++i)
            EXPECT_STREQ(LayoutValues::text(&wide, ("attribute" + std::to_string(i)).c_str()),
                         std::to_string(i).c_str());
        EXPECT_EQ(LayoutValues::text(&wide, "attribute40"), nullptr);
    }
    // A scope over a null element is allowed. Looking in a null element then gives null, and a
    // real element is still answered.
    const LayoutValues::ElementScope none(nullptr);
    EXPECT_EQ(LayoutValues::text(nullptr, "id"), nullptr);
    EXPECT_STREQ(LayoutValues::text(&inner, "id"), "9");
}

// Only directs file look-ups to the test resources. The parser and checker tests that use it
// create no desktop.
class XmlParserTest : public ::testing::Test {
protected:
    void SetUp() override { useUiResources(); }
};

TEST_F(XmlParserTest, LoadingAndLookups) {
    CXmlParser parser;
    EXPECT_EQ(parser.GetRootNode(), nullptr);
    {
        LogCapture log;
        EXPECT_EQ(parser.GetNodeByProp("id", "806"), nullptr);
        EXPECT_EQ(log.count("read root node error"), 1);
    }
    ASSERT_TRUE(parser.LoadXmlFile("download/window.xml", TIXML_ENCODING_UTF8));
    TiXmlElement* first = parser.GetRootNode()->FirstChildElement();
    EXPECT_TRUE(parser.LoadXmlFile("clean.xml", TIXML_ENCODING_UTF8));  // already holding one: kept
    // The same first child shows that the second file was not read over the first, although
    // LoadXmlFile answered true. To switch files, a caller has to UnLoad first.
    EXPECT_EQ(parser.GetRootNode()->FirstChildElement(), first);
    EXPECT_STREQ(parser.GetRootNode()->Value(), "windows");

    EXPECT_EQ(parser.GetNodeByProp("id", "806"), first);
    EXPECT_STREQ(parser.GetNodeByProp("id", "807")->Attribute("caption"), "dialog");
    EXPECT_EQ(parser.GetNodeByProp("id", "80"), nullptr);  // compared as text
    // A double picks the numeric overload, which reads the attribute as a number; the calls above
    // compare it as text.
    EXPECT_EQ(parser.GetNodeByProp("id", 807.0), first->NextSiblingElement());
    EXPECT_EQ(parser.GetNodeByProp("caption", "dialog"), first->NextSiblingElement());
    // A null name or a null value is answered with null, not with the first node.
    EXPECT_EQ(parser.GetNodeByProp(nullptr, "x"), nullptr);
    EXPECT_EQ(parser.GetNodeByProp("id", static_cast<const char*>(nullptr)), nullptr);

    // UnLoad answers true when it dropped a document and false when there was none left. The
    // failed load after it leaves the parser empty.
    EXPECT_TRUE(parser.UnLoad());
    EXPECT_FALSE(parser.UnLoad());
    EXPECT_FALSE(parser.LoadXmlFile("no/such/file.xml", TIXML_ENCODING_UTF8));
    EXPECT_EQ(parser.GetRootNode(), nullptr);
}

// The numeric look-up keeps the last number it read while it moves from node to node. A node
// without the attribute is therefore judged by the number of an earlier one, and the order of the
// document decides the answer.
TEST_F(XmlParserTest, NumericLookupCarriesTheLastNumberOver) {
    CXmlParser parser;
    ASSERT_TRUE(parser.Parse("<r><a n='1'/><b/></r>", TIXML_ENCODING_UTF8));
    // <b> has no n: it is compared with the 1 read from <a>, so nothing matches 0.
    EXPECT_EQ(parser.GetNodeByProp("n", 0.0), nullptr);
    EXPECT_STREQ(parser.GetNodeByProp("n", 1.0)->Value(), "a");
    ASSERT_TRUE(parser.UnLoad());
    ASSERT_TRUE(parser.Parse("<r><a/><b n='1'/></r>", TIXML_ENCODING_UTF8));
    EXPECT_STREQ(parser.GetNodeByProp("n", 0.0)->Value(), "a");  // nothing read yet: 0
}

TEST_F(XmlParserTest, TextsAndBuilding) {
    CXmlParser parser;
    ASSERT_TRUE(parser.Parse("<cfg><ip>1.2.3.4</ip><empty/><ip>5.6.7.8</ip></cfg>", 1));
    // There are two ip elements, and the first in document order answers.
    EXPECT_STREQ(parser.GetNodeTextByName("ip"), "1.2.3.4");
    EXPECT_EQ(parser.GetNodeTextByName("empty"), nullptr);
    EXPECT_EQ(parser.GetNodeTextByName("none"), nullptr);
    EXPECT_EQ(parser.getNodeText("ip"), "1.2.3.4");
    EXPECT_EQ(parser.getNodeText(""), "");

    // createDoc puts an empty document in place of the parsed one. The addChildNode call without a
    // parent then adds the root, and the one with a parent hangs a node below it.
    parser.createDoc();
    TiXmlElement* root = parser.addChildNode("root");
    TiXmlElement* child = parser.addChildNode(root, "child");
    ASSERT_TRUE(root && child);
    EXPECT_EQ(parser.GetRootNode(), root);
    EXPECT_EQ(root->FirstChildElement("child"), child);
    // A node may not join the tree twice, nor become its own ancestor.
    parser.addChild(child, root);
    EXPECT_EQ(root->Parent(), parser.GetDocument());
    // The test does not delete this node: once addChild has linked it, the tree owns it, as a
    // TinyXML parent deletes its children. Linking it a second time would put one node in two
    // child lists and have it freed twice, so the second addChild must leave the parent unchanged.
    auto* loose = new TiXmlElement("loose");
    parser.addChild(child, loose);
    EXPECT_EQ(loose->Parent(), child);
    parser.addChild(root, loose);
    EXPECT_EQ(loose->Parent(), child);
    EXPECT_EQ(parser.addChildNode(nullptr, "x"), nullptr);
}

TEST_F(XmlParserTest, MalformedTextsKeepWhatWasReadBeforeTheError) {
    CXmlParser parser;
    {
        LogCapture log;
        // The answer is true in spite of the error, because a root was read before it. A caller
        // that needs a whole element has to ask IsComplete as well.
        EXPECT_TRUE(parser.LoadXmlFile("malformed/not_well_formed.xml", TIXML_ENCODING_UTF8));
        EXPECT_EQ(log.count("not_well_formed.xml:5: Error reading end tag."), 1);
    }
    // <windows><screen id="1"><container id="2"></screen>: the error stops inside the container.
    TiXmlElement* root = parser.GetRootNode();
    ASSERT_NE(root, nullptr);
    TiXmlElement* screen = parser.GetNodeByProp("id", "1");
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->FirstChildElement("container"), nullptr);
    EXPECT_FALSE(parser.IsComplete(root));
    EXPECT_FALSE(parser.IsComplete(screen));
    EXPECT_FALSE(parser.IsComplete(screen->FirstChildElement()));
    // A parser that holds a document keeps it, so this one must go before the cases below can be
    // parsed.
    EXPECT_TRUE(parser.UnLoad());

    const struct {
        const char* text;
        // Expected both as Parse's answer and as the presence of a root. Each broken text here
        // still keeps its tree; only the empty one has nothing to keep.
        bool kept;
        const char* complete;  // elements read whole, by name
        const char* cutShort;  // elements the error cut short
    } cases[] = {
        {"<a><b></a>", true, "", "a b"},
        {"<r><s/><t><u/></t><v></r>", true, "s t u", "r v"},
        {"<r><s/></r><junk", true, "r s", "junk"},
        {"<r><s a='1'/><s a='2", true, "s", "r s"},
        {"", false, "", ""},
        {"<r><s/></r>", true, "r s", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        LogCapture log;
        EXPECT_EQ(parser.Parse(c.text, TIXML_ENCODING_UTF8), c.kept);
        EXPECT_EQ(parser.GetRootNode() != nullptr, c.kept);
        // Without a document there is nothing to walk, so the log check and the UnLoad at the end
        // are skipped too.
        if (!parser.GetDocument()) continue;
        std::string complete, cutShort;
        // Walks the tree in document order without recursion: to the first child if there is one,
        // else to the next sibling, else up to the nearest ancestor that has one. For <a><b> it
        // visits a, then b, then climbs past the document, whose parent is null, and that ends the
        // loop.
        for (TiXmlNode* node = parser.GetDocument()->FirstChild(); node;) {
            if (node->ToElement()) {
                std::string& list = parser.IsComplete(node) ? complete : cutShort;
                list += (list.empty() ? "" : " ") + std::string(node->Value());
            }
            if (node->FirstChild()) {
                node = node->FirstChild();
                continue;
            }
            while (node && !node->NextSibling()) node = node->Parent();
            if (node) node = node->NextSibling();
        }
        EXPECT_EQ(complete, c.complete);
        EXPECT_EQ(cutShort, c.cutShort);
        EXPECT_EQ(log.count("(text):"), std::string(c.text) == "<r><s/></r>" ? 0 : 1);  // one line per error
        parser.UnLoad();
    }
}

TEST_F(XmlParserTest, DeeplyNestedAndBrokenUtf8Texts) {
    CXmlParser parser;
    std::string deep;
    // The > inside the quoted value must not be taken for the end of a tag when the depth is
    // measured. With 600 levels against a limit of 512 the text is refused outright, unlike the
    // syntax errors above, which keep a partial tree.
    for (int i = 0; i < 600; ++i) deep += "<a x='>'>";
    for (int i = 0; i < 600; ++i) deep += "</a>";
    {
        LogCapture log;
        EXPECT_FALSE(parser.Parse(deep.c_str(), 1));
        EXPECT_TRUE(log.contains("nested deeper than 512"));
    }
    // A broken UTF-8 sequence would make the parser read past the text: it is read byte by byte,
    // with the line reported.
    const char* broken = "<a>\n<b c='\xE4\xB8'/></a>";
    {
        LogCapture log;
        EXPECT_TRUE(parser.Parse(broken, TIXML_ENCODING_UTF8));
        EXPECT_TRUE(log.contains("(text):2: not valid UTF-8, read as legacy bytes"));
        EXPECT_TRUE(parser.UnLoad());
    }
    EXPECT_TRUE(parser.Parse(broken, TIXML_ENCODING_UNKNOWN));
    EXPECT_TRUE(parser.UnLoad());
    EXPECT_TRUE(parser.Parse("<a b='\xE4\xB8\xAD\xE6\x96\x87'/>", TIXML_ENCODING_UTF8));
    EXPECT_STREQ(parser.GetRootNode()->Attribute("b"), "\xE4\xB8\xAD\xE6\x96\x87");
    EXPECT_EQ(CXmlParser::InvalidUtf8Line("ok\n\n\xC0\x80"), 3);  // overlong forms are broken too
    // c and d stand side by side below a, which makes 2; the tag inside the comment adds nothing.
    // In the next check the declaration, the quoted value and the CDATA section add nothing
    // either.
    EXPECT_EQ(CXmlParser::NestingDepth("<a><!-- <b> --><c/><d>x</d></a>"), 2);
    EXPECT_EQ(CXmlParser::NestingDepth("<?xml version='1.0'?><a b='<c>'><![CDATA[<d>]]></a>"), 1);
}

// CreateWnd and the builder over tests/data/ui/download/window.xml.
class BuilderTest : public DirectorFixture {
protected:
    void SetUp() override {
        DirectorFixture::SetUp();
        useUiResources();
        // CreateWnd needs a factory for the id it is asked for. 900 gets none here and serves as
        // the unknown id further down, while 812 gets one but has no element in the layout file.
        // AddScreenFactory is static, so the registrations are not tied to this fixture's manager.
        for (unsigned id : {806u, 807u, 808u, 809u, 812u})
            CWndMgr::AddScreenFactory(id, []() -> XMainWnd* { return new XMainWnd(); });
        desktop = manager.CreateDesktop();
        // The fixture's reference carries the desktop through the pool drains inside the tests. A
        // test that gives it back must leave a retained desktop in the member again, because
        // TearDown releases it.
        desktop->retain();
    }
    void TearDown() override {
        // The desktop is released first, then the drain lets go of whatever still waits in the
        // pool, and the sprite frames go only when the widgets that could show them are done with.
        desktop->release();
        engine::AutoreleasePool::instance().drain();
        engine::SpriteFrameCache::instance().removeSpriteFrames();
        DirectorFixture::TearDown();
    }
    // Takes a null parent and answers null, so that look-ups can be chained.
    XWindow* child(XWindow* parent, int id) { return parent ? parent->FindWindowByID(id) : nullptr; }

    CWndMgr manager;
    XDesktop* desktop = nullptr;
};

TEST_F(BuilderTest, CreateWndBuildsTheScreenOnce) {
    XMainWnd* screen = manager.CreateWnd(806);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->getParent(), desktop);
    EXPECT_EQ(screen->getTag(), 806);
    EXPECT_STREQ(screen->GetWindowText(), "prompt");
    EXPECT_EQ(screen->GetWindowRect(), engine::Rect(0, 0, 1280, 720));
    EXPECT_TRUE(screen->IsEnabled());
    EXPECT_EQ(screen->GetPlistName(), "frames/frames.plist");
    EXPECT_NE(engine::SpriteFrameCache::instance().findSpriteFrame("ui_frame_a.png"), nullptr);
    EXPECT_EQ(manager.CreateWnd(806), screen);  // the open one, nothing new
    EXPECT_EQ(desktop->getChildrenCount(), 1u);
    // A reference handed to the pool still counts until the drain; only after it does
    // referenceCount show the lasting owners.
    engine::AutoreleasePool::instance().drain();
    EXPECT_EQ(screen->referenceCount(), 1u);  // the desktop owns it
}

// One caption in GBK (not UTF-8) must not make the whole layout file unusable: every screen still
// builds, the GBK one with its caption's bytes as they are, and the line is reported.
TEST_F(BuilderTest, OneGbkCaptionLeavesEveryScreenBuildable) {
    const std::string dir = ::testing::TempDir() + "layout_gbk/";
    engine::FileUtils& files = engine::FileUtils::instance();
    files.createDirectory(dir + "download");
    // Binary mode writes the bytes unchanged. The stream is a temporary, so the file is flushed
    // and closed at the end of this statement, before anything reads it.
    std::ofstream(dir + "download/window.xml", std::ios::binary)
        << "<root>\n<screen id=\"806\" rect=\"0,0,100,100\" caption=\"\xD6\xD0\xCE\xC4\"/>\n"
           "<screen id=\"807\" rect=\"0,0,100,100\" caption=\"\xE4\xB8\xAD\"/>\n</root>\n";
    files.setDefaultResourceRootPath(dir);
    // Drops the paths found so far, which could still lead to the resources chosen in SetUp
    // instead of the new root.
    files.purgeCachedEntries();
    LogCapture log;
    XMainWnd* gbk = manager.CreateWnd(806);
    XMainWnd* utf8 = manager.CreateWnd(807);
    ASSERT_NE(gbk, nullptr);
    ASSERT_NE(utf8, nullptr);
    EXPECT_STREQ(gbk->GetWindowText(), "\xD6\xD0\xCE\xC4");
    EXPECT_STREQ(utf8->GetWindowText(), "\xE4\xB8\xAD");
    EXPECT_TRUE(log.contains("window.xml:2: not valid UTF-8, read as legacy bytes"));
}

TEST_F(BuilderTest, StockPropertiesUnderEnabledAndDisabledParents) {
    XMainWnd* screen = manager.CreateWnd(806);
    ASSERT_NE(screen, nullptr);
    XWindow* group = child(screen, 1);
    ASSERT_NE(group, nullptr);
    EXPECT_NE(dynamic_cast<XContainer*>(group), nullptr);
    EXPECT_EQ(group->getZOrder(), 2);
    EXPECT_EQ(group->GetWindowRect(), engine::Rect(100, 100, 400, 300));
    // A container is marked enabled once its children are built, whatever its own "enabled".
    EXPECT_TRUE(child(group, 12)->IsEnabled());
    EXPECT_TRUE(child(screen, 2)->IsEnabled());

    EXPECT_FALSE(child(screen, 3)->isVisible());
    XWindow* pictured = child(screen, 4);
    ASSERT_NE(pictured->GetBackGroundBitmap(), nullptr);
    EXPECT_EQ(pictured->GetWindowRect(), engine::Rect(0, 0, 40, 20));  // the image's size without a rect
    EXPECT_STREQ(child(screen, 5)->GetWindowText(), "hello");
}

TEST_F(BuilderTest, EnabledIsReadOnlyUnderAnEnabledParent) {
    XWindow* parent = XWindow::create();
    XWindow* widget = XWindow::create();
    parent->addChild(widget);
    TiXmlElement element("widget");
    element.SetAttribute("enabled", "0");
    // The same widget is used for the three calls below, while the parent's state or the attribute
    // changes in between. Each answer must follow from the parent's state at the time of the call,
    // not from what an earlier call left on the widget.
    g_WndSysHelper.CreateStockProperty(widget, &element);
    EXPECT_FALSE(widget->IsEnabled());
    parent->SetWndTraits(XWT_ENABLED, 0);
    g_WndSysHelper.CreateStockProperty(widget, &element);
    EXPECT_TRUE(widget->IsEnabled());  // under a disabled parent a widget is always marked enabled
    element.SetAttribute("enabled", "1");
    g_WndSysHelper.CreateStockProperty(widget, &element);
    EXPECT_TRUE(widget->IsEnabled());
    // Without a window parent nothing is applied.
    XWindow* orphan = XWindow::create();
    element.SetAttribute("visible", "0");
    g_WndSysHelper.CreateStockProperty(orphan, &element);
    EXPECT_TRUE(orphan->isVisible());
}

TEST_F(BuilderTest, ZoomIsInheritedFromTheMainWindow) {
    ASSERT_NE(manager.CreateWnd(806), nullptr);
    EXPECT_FLOAT_EQ(g_WndSysHelper.GetZoom(), 2.0f);
    CXmlParser parser;
    ASSERT_TRUE(parser.LoadXmlFile(CWndMgr::kLayoutFile, 1));
    TiXmlElement* element = parser.GetNodeByProp("id", "806");
    TiXmlElement* inheriting = element->FirstChildElement();  // container 1: no zoom of its own
    TiXmlElement* own = inheriting->NextSiblingElement()->NextSiblingElement();  // container 3: zoom 4
    // An element without a zoom gets the one the helper holds from the last main window built.
    // These checks therefore have to come before 807 is built, which sets it back to 1.
    EXPECT_FLOAT_EQ(g_WndSysHelper.ZoomOf(inheriting), 2.0f);
    EXPECT_FLOAT_EQ(g_WndSysHelper.ZoomOf(own), 4.0f);
    ASSERT_NE(manager.CreateWnd(807), nullptr);  // no zoom: back to 1
    EXPECT_FLOAT_EQ(g_WndSysHelper.GetZoom(), 1.0f);
}

TEST_F(BuilderTest, MainWindowSizeFromItsBackground) {
    XMainWnd* screen = manager.CreateWnd(808);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetWindowRect(), engine::Rect(0, 0, 64, 32));
    // The background is centred in the window that took its size: 64 / 2 = 32 and 32 / 2 = 16.
    EXPECT_EQ(screen->GetBackGroundBitmap()->getPosition(), engine::Point(32, 16));
}

TEST_F(BuilderTest, UnknownIdsAndMissingPieces) {
    LogCapture log;
    EXPECT_EQ(manager.CreateWnd(900), nullptr);
    EXPECT_EQ(log.count("unknown window id is 900"), 1);
    // "create window" in GBK, then the id.
    EXPECT_TRUE(
        log.contains("\xB4\xB4\xBD\xA8\xB4\xB0\xBF\xDA"
                     "900"));
    EXPECT_EQ(manager.CreateWnd(812), nullptr);  // a native screen without an element
    // Neither failure may leave an empty screen behind, unlike a screen that is abandoned in the
    // middle of its build.
    EXPECT_EQ(desktop->getChildrenCount(), 0u);
    EXPECT_TRUE(manager.Create());

    engine::FileUtils::instance().setSearchPaths({"malformed/"});
    // The calls above have already found the layout file. Without the purge its cached path could
    // still be used, and the new search path would not show.
    engine::FileUtils::instance().purgeCachedEntries();
    EXPECT_EQ(manager.CreateWnd(806), nullptr);  // no layout file there
    EXPECT_FALSE(manager.Create());
}

TEST_F(BuilderTest, AMissingLayoutFileIsSilent) {
    engine::FileUtils::instance().setSearchPaths({"malformed/"});
    engine::FileUtils::instance().purgeCachedEntries();
    LogCapture log;
    EXPECT_EQ(manager.CreateWnd(806), nullptr);
    EXPECT_FALSE(manager.Create());
    // The message is evaluated only when the check fails, and then there is at least one line, so
    // the index 0 is in range.
    EXPECT_TRUE(log.lines().empty()) << log.lines()[0].text;
}

// A resource update put a broken layout file in front of the packaged one: the native screens
// still build, each from the first copy that holds it whole.
class DownloadedLayoutTest : public BuilderTest {
protected:
    void SetUp() override {
        // The base goes first: it sets the resource paths that the lines below replace.
        BuilderTest::SetUp();
        // mkdtemp overwrites the X characters in place, so it needs a writable buffer, and pattern
        // holds the real folder name afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "layout_test_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        scratch = pattern + "/";
        for (const char* folder : {"pkg/download", "dl/download", "w"})
            std::filesystem::create_directories(scratch + folder);
        write("pkg/download/window.xml", R"(<windows>
            <screen id="800" rect="0,0,1280,720" caption="packaged update"/>
            <screen id="801" rect="0,0,1280,720" caption="packaged login"/>
            <screen id="806" rect="0,0,1280,720" caption="packaged prompt"/>
          </windows>)");
        engine::FileUtils& files = engine::FileUtils::instance();
        files.setDefaultResourceRootPath(scratch + "pkg/");
        files.setSearchPaths({scratch + "dl/", ""});  // the downloaded folder first, as after an update
        files.setWritablePath(scratch + "w/");
        files.purgeCachedEntries();
    }
    void TearDown() override {
        // The screens and the desktop go first, then the search paths that lead into the scratch
        // folder, and the folder itself last.
        BuilderTest::TearDown();
        engine::FileUtils::instance().resetForTests();
        std::filesystem::remove_all(scratch);
    }
    // The name is relative to the scratch folder. Its directory must exist already, since an
    // ofstream creates none.
    void write(const std::string& name, const std::string& text) {
        std::ofstream(scratch + name, std::ios::binary) << text;
    }
    // Opens the screen, or takes the one already open, and answers its caption. A null screen
    // becomes a text, so that it shows up as an ordinary mismatch in the comparison and is not
    // dereferenced.
    std::string caption(unsigned int id) {
        XMainWnd* screen = manager.CreateWnd(id);
        return screen ? screen->GetWindowText() : "(not built)";
    }

    std::string scratch;
};

TEST_F(DownloadedLayoutTest, NativeScreensBuildFromTheFirstCopyHoldingThemWhole) {
    const struct {
        const char* name;
        const char* downloaded;
        const char* logged;       // the parser's report of the downloaded file
        const char* captions[3];  // of 800, 801 and 806
        // How many of the three screens come from the packaged copy, counted by their log lines.
        // In the cut file 806 is whole, 800 is cut and 801 is absent, which makes 2.
        int fallbacks;
    } cases[] = {
        {"an unclosed tag after the last screen",
         "<windows>\n"
         "  <screen id=\"800\" rect=\"0,0,1280,720\" caption=\"downloaded update\"/>\n"
         "  <screen id=\"801\" rect=\"0,0,1280,720\" caption=\"downloaded login\"/>\n"
         "  <screen id=\"806\" rect=\"0,0,1280,720\" caption=\"downloaded prompt\">\n"
         "    <container id=\"1\" rect=\"0,0,10,10\"/>\n"
         "  </screen>\n"
         "  <note>\n"
         "</windows>\n",
         "dl/download/window.xml:8: Error reading end tag.",
         {"downloaded update", "downloaded login", "downloaded prompt"},
         0},
        {"cut in the middle of screen 800",
         "<windows>\n"
         "  <screen id=\"806\" rect=\"0,0,1280,720\" caption=\"downloaded prompt\"/>\n"
         "  <screen id=\"800\" rect=\"0,0,1280,720\" caption=\"downloaded update\">\n"
         "    <label id=\"7\" rect=\"340,250,400,40\" capt",
         "dl/download/window.xml:4: Error reading Attributes.",
         {"packaged update", "packaged login", "downloaded prompt"},
         2},
        {"not XML at all",
         "\x89PNG\r\n\x1a\n",
         "dl/download/window.xml:",
         {"packaged update", "packaged login", "packaged prompt"},
         3},
    };
    // Must keep the order of captions, since one index is used for both.
    const unsigned int ids[3] = {WND_UPDATE, WND_LOGIN_UC, WND_PROMPT};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write("dl/download/window.xml", c.downloaded);
        LogCapture log;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(caption(ids[i]), c.captions[i]) << ids[i];
            // Without this the next case would get the screen that is still open and not build
            // from its own file.
            manager.CloseWnd(ids[i]);
        }
        EXPECT_TRUE(log.contains(c.logged));
        EXPECT_EQ(log.count("is built from " + scratch + "pkg/download/window.xml"), c.fallbacks);
        if (c.fallbacks == 2) {
            EXPECT_TRUE(log.contains("window.xml holds screen 800 cut short by a syntax error; screen 800"));
            EXPECT_TRUE(log.contains("window.xml has no screen 801; screen 801"));
        }
        if (c.fallbacks == 2) {
            // Scripts read the downloaded file as far as it goes.
            CXmlParser parser;
            ASSERT_TRUE(parser.LoadXmlFile(CWndMgr::kLayoutFile, TIXML_ENCODING_UTF8));
            // The document's value is the path it was loaded from. LoadXmlFile stays with the
            // first copy found, cut or not; picking a copy for each screen is left to CreateWnd.
            EXPECT_EQ(parser.GetDocument()->ValueStr(), scratch + "dl/download/window.xml");
            EXPECT_TRUE(parser.IsComplete(parser.GetNodeByProp("id", "806")));
            EXPECT_FALSE(parser.IsComplete(parser.GetNodeByProp("id", "800")));
        }
        engine::AutoreleasePool::instance().drain();
    }
}

TEST_F(DownloadedLayoutTest, WithoutACopyBehindItACutScreenIsBuiltAsFarAsItGoes) {
    // The empty entry that led to the packaged copy is gone, so the downloaded file is the only
    // one to be found.
    engine::FileUtils::instance().setSearchPaths({scratch + "dl/"});
    engine::FileUtils::instance().purgeCachedEntries();
    write("dl/download/window.xml",
          "<windows><screen id=\"806\" rect=\"0,0,1280,720\" caption=\"cut\"><container id=\"1\"/>"
          "<container id=\"2\" rect=\"0,0");
    LogCapture log;
    ASSERT_EQ(caption(WND_PROMPT), "cut");
    // The screen is open since caption() was called, so CreateWnd hands back that same screen.
    // Container 1 was read whole before the cut and must be in it.
    EXPECT_NE(manager.CreateWnd(WND_PROMPT)->FindWindowByID(1), nullptr);
    EXPECT_EQ(log.count("is built from"), 0);
    EXPECT_EQ(caption(WND_UPDATE), "(not built)");  // no copy holds it
}

TEST_F(BuilderTest, NoDesktopNoScreen) {
    // Gives up the fixture's reference and drains the pool, so that the desktop really goes. The
    // check that GetInstance is null would fail if someone else still held it.
    desktop->release();
    engine::AutoreleasePool::instance().drain();
    ASSERT_EQ(XDesktop::GetInstance(), nullptr);
    EXPECT_EQ(manager.CreateWnd(806), nullptr);
    // TearDown releases the member, so it needs a live and retained desktop again.
    desktop = XDesktop::Create();
    desktop->retain();
}

TEST_F(BuilderTest, AnUnknownElementAbandonsTheScreenAndKeepsWhatWasBuilt) {
    LogCapture log;
    EXPECT_EQ(manager.CreateWnd(809), nullptr);
    ASSERT_EQ(log.count("unknown element"), 1);
    EXPECT_TRUE(log.contains("download/window.xml:21: unknown element <gizmo id=21>"));
    // CreateWnd answered null, so the half-built screen can only be reached by its tag. The same
    // tag makes the second CreateWnd at the end return this screen, although the first call
    // failed.
    auto* screen = dynamic_cast<XMainWnd*>(desktop->getChildByTag(809));
    ASSERT_NE(screen, nullptr);  // it stays on the desktop
    EXPECT_NE(child(screen, 1), nullptr);
    EXPECT_NE(child(screen, 2), nullptr);
    EXPECT_EQ(child(screen, 3), nullptr);  // nothing after the failure
    EXPECT_EQ(manager.CreateWnd(809), screen);
}

TEST_F(BuilderTest, CloseShowAndEvents) {
    LogCapture log;
    XMainWnd* screen = manager.CreateWnd(807);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(log.count("window no plist"), 1);  // its element has no frame list
    EXPECT_EQ(manager.ShowWnd(807, 0), 0);
    EXPECT_FALSE(screen->isVisible());
    manager.ShowWnd(807, 1);
    EXPECT_TRUE(screen->isVisible());

    // The floating-message path: an event with a text and a value reaches screen 98 intact.
    RecordingMainWnd* floating = RecordingMainWnd::create(desktop, WND_FLOATMSG, engine::Rect());
    const std::string text = "level up";
    // The text travels as a pointer inside an integer argument, so the string has to live until
    // the call returns. A named variable ensures that here.
    manager.OnEvent(WND_FLOATMSG, WM_FLOATMSG, reinterpret_cast<uintptr_t>(text.c_str()), 3);
    manager.OnEvent(555, WM_FLOATMSG, 0, 0);  // no such screen: nothing
    EXPECT_EQ(floating->events, std::vector<std::string>({"1:level up:3"}));
    // The global client's FloatMsg takes the same path; only type 1 does anything.
    g_GlobalClient.FloatMsg(1, "gold +5", 5);
    g_GlobalClient.FloatMsg(2, "ignored", 1);
    EXPECT_EQ(floating->events, std::vector<std::string>({"1:level up:3", "1:gold +5:5"}));
    EXPECT_EQ(g_GlobalClient.GetDeskTop(), manager.GetDesktop());

    // The answer is 1 when a screen was closed and 0 when none with this id is open.
    EXPECT_EQ(manager.CloseWnd(807), 1);
    EXPECT_EQ(manager.CloseWnd(807), 0);
    EXPECT_EQ(desktop->getChildByTag(807), nullptr);
    EXPECT_FALSE(manager.IsWindowOpened(98));
    EXPECT_EQ(manager.OnMessage(1, 2, 3), 0);
}

TEST_F(BuilderTest, ScreensAreFoundPastOtherChildrenWithTheirTag) {
    // A general window of the same tag comes first on the desktop; the manager still finds the screen.
    XGeneralWindow* general = XGeneralWindow::create();
    // Added first and with the same tag, so a plain getChildByTag(810) would come upon this
    // window, and its cast to XMainWnd would give null. The manager has to look on past it.
    desktop->addChild(general, 0, 810);
    RecordingMainWnd* screen = RecordingMainWnd::create(desktop, 810, engine::Rect());
    manager.OnEvent(810, WM_FLOATMSG, 0, 7);
    EXPECT_EQ(screen->events.size(), 1u);
    manager.ShowWnd(810, 0);
    EXPECT_FALSE(screen->isVisible());
    EXPECT_TRUE(general->isVisible());
    EXPECT_EQ(manager.CloseWnd(810), 1);
    EXPECT_EQ(manager.CloseWnd(810), 0);  // the general window is no XMainWnd
    EXPECT_EQ(general->getParent(), desktop);
}

// Collects the builder's problems instead of logging them.
class CollectingDiagnostics : public LayoutDiagnostics {
public:
    std::vector<std::string> lines;

protected:
    void write(const std::string& file, int line, const std::string& message) override {
        // Keeps just the file name, so the expected texts do not depend on where the test data
        // lies. In a path without a slash the search gives npos, and npos + 1 wraps to 0, which
        // keeps the whole name.
        const size_t slash = file.find_last_of('/');
        lines.push_back(file.substr(slash + 1) + ":" + std::to_string(line) + ": " + message);
    }
};

// Builds single elements of problems.xml by calling Create on them, past the manager and its
// layout file, and gathers the reports in a member for comparison.
class MalformedLayoutTest : public BuilderTest {
protected:
    void SetUp() override {
        BuilderTest::SetUp();
        ASSERT_TRUE(parser.LoadXmlFile("malformed/problems.xml", 1));
        // The helper is a global that outlives this fixture. It has to be given null again before
        // the member is destroyed, which TearDown does as its first step.
        g_WndSysHelper.SetDiagnostics(&problems);
    }
    void TearDown() override {
        g_WndSysHelper.SetDiagnostics(nullptr);
        BuilderTest::TearDown();
    }
    CXmlParser parser;
    CollectingDiagnostics problems;
};

TEST_F(MalformedLayoutTest, EveryProblemOfAScreenIsReportedOnce) {
    XMainWnd* screen = XMainWnd::create();
    // The bad attributes are reported and passed over. It is the unknown element that makes Create
    // answer false, as a screen whose attributes alone are wrong still answers true further down.
    EXPECT_FALSE(screen->Create(&g_WndSysHelper, desktop, parser.GetNodeByProp("id", "1")));
    EXPECT_EQ(
        problems.lines,
        (std::vector<std::string>{
            "problems.xml:5: <container id=2>: attribute \"zorder\": \"front\" is not a decimal integer",
            "problems.xml:6: <container id=3>: attribute \"rect\": \"0,0,wide,100\" is not of the form "
            "\"x,y,width,height\"",
            "problems.xml:6: <container id=3>: attribute \"visible\": \"yes\" is not a decimal integer",
            "problems.xml:7: <container id=4>: attribute \"src\": image \"img/missing.png\" does not load",
            "problems.xml:8: <container id=5>: attribute \"src\": image \"img/corrupt.png\" does not load",
            "problems.xml:9: unknown element <widget id=6>",
        }));
    // What was readable was built with the format's defaults; nothing after the unknown element.
    EXPECT_EQ(child(screen, 2)->getZOrder(), 0);
    // The third field is unreadable and ends the rectangle, so the readable 100 behind it is not
    // used either.
    EXPECT_EQ(child(screen, 3)->GetWindowRect(), engine::Rect(0, 0, 0, 0));
    EXPECT_TRUE(child(screen, 3)->isVisible());
    EXPECT_EQ(child(screen, 4)->GetBackGroundBitmap(), nullptr);
    EXPECT_EQ(child(screen, 7), nullptr);
}

TEST_F(MalformedLayoutTest, AnImageThatDoesNotLoadIsDecodedAndReportedOnce) {
    LogCapture log;
    // Two builds tell the ways of counting apart: a report made once for the whole run would give
    // one line, and one made at each attempt to load could give more than two.
    for (int round = 0; round < 2; ++round) {
        XMainWnd* screen = XMainWnd::create();
        screen->Create(&g_WndSysHelper, desktop, parser.GetNodeByProp("id", "1"));
    }
    // The layout's problem lines are the only word about the images; the log has none.
    EXPECT_EQ(log.count("missing.png"), 0);
    EXPECT_EQ(log.count("corrupt.png"), 0);
    EXPECT_EQ(std::count_if(problems.lines.begin(), problems.lines.end(),
                            [](const std::string& l) { return l.find("corrupt.png") != std::string::npos; }),
              2);  // once per build
}

TEST_F(MalformedLayoutTest, MalformedGeneralWindowsAreRefusedWithoutABackground) {
    XGeneralWindow* missingPiece = XGeneralWindow::create();
    EXPECT_FALSE(missingPiece->Create(&g_WndSysHelper, desktop, parser.GetNodeByProp("id", "3")));
    XGeneralWindow* badPieces = XGeneralWindow::create();
    // The down piece has a height of 0, and the centre piece would end at 25 + 10 = 35 in an image
    // of 30. Both are reported by one call, so the check does not stop at the first bad piece.
    EXPECT_FALSE(badPieces->Create(&g_WndSysHelper, desktop, parser.GetNodeByProp("id", "4")));
    EXPECT_EQ(
        problems.lines,
        (std::vector<std::string>{
            "problems.xml:13: <general id=3>: missing required attribute \"centre\"",
            "problems.xml:17: <general id=4>: attribute \"down\": piece \"10,20,10,0\" is not an area "
            "inside the 30x30 image",
            "problems.xml:17: <general id=4>: attribute \"centre\": piece \"25,25,10,10\" is not an area "
            "inside the 30x30 image",
        }));
    // A refusal must come before any child is added; a window with some of its pieces would
    // otherwise remain.
    EXPECT_EQ(missingPiece->getChildrenCount(), 0u);
    EXPECT_EQ(badPieces->getChildrenCount(), 0u);
}

TEST_F(MalformedLayoutTest, ScreenProblemsAndDefaults) {
    XMainWnd* screen = XMainWnd::create();
    // Three problems and still true: a refused zoom, a missing frame list and a missing size do
    // not abandon a screen. The checker lists the same three for screen 2.
    EXPECT_TRUE(screen->Create(&g_WndSysHelper, desktop, parser.GetNodeByProp("id", "2")));
    EXPECT_EQ(problems.lines.size(), 3u);
    EXPECT_FLOAT_EQ(g_WndSysHelper.GetZoom(), 1.0f);  // zoom 0 is refused: the default stays
    EXPECT_EQ(screen->GetWindowRect(), engine::Rect(0, 0, 0, 0));
}

// Runs the checker into a temporary file and returns its lines.
std::vector<std::string> checkerLines(const std::string& path, int* result) {
    std::FILE* out = std::tmpfile();
    *result = checkLayoutFile(path.c_str(), out);
    // The position stands behind the last line written. C also requires a reposition or a flush
    // between writing to a stream and reading from it.
    std::rewind(out);
    std::vector<std::string> lines;
    // A line longer than 1023 bytes would come back in pieces and be counted as several, so path
    // and message together must stay below that.
    char buffer[1024];
    while (std::fgets(buffer, sizeof buffer, out)) {
        std::string line(buffer);
        // fgets keeps the line break. It is cut off only when present, as a last line may end
        // without one.
        if (!line.empty() && line.back() == '\n') line.pop_back();
        lines.push_back(line);
    }
    std::fclose(out);
    return lines;
}

TEST_F(XmlParserTest, CheckerReportsEveryProblemOfEveryScreen) {
    const std::string path = uiDataPath("malformed/problems.xml");
    int result = 0;
    std::vector<std::string> lines = checkerLines(path, &result);
    EXPECT_EQ(result, 1);
    // Where Create stops at the unknown element, the checker goes on: the other screen, the
    // general windows and the second use of id 1 follow, and they are reported in file order.
    const std::vector<std::string> expected = {
        ":5: <container id=2>: attribute \"zorder\": \"front\" is not a decimal integer",
        ":6: <container id=3>: attribute \"rect\": \"0,0,wide,100\" is not of the form \"x,y,width,height\"",
        ":6: <container id=3>: attribute \"visible\": \"yes\" is not a decimal integer",
        ":7: <container id=4>: attribute \"src\": image \"img/missing.png\" does not load",
        ":8: <container id=5>: attribute \"src\": image \"img/corrupt.png\" does not load",
        ":9: unknown element <widget id=6>",
        ":12: <screen id=2>: attribute \"zoom\": \"0\" must be greater than 0",
        ":12: <screen id=2>: attribute \"plist\": file \"frames/missing.plist\" not found",
        ":12: <screen id=2>: no \"rect\" and no background image to take the size from",
        ":13: <general id=3>: missing required attribute \"centre\"",
        ":17: <general id=4>: attribute \"down\": piece \"10,20,10,0\" is not an area inside the 30x30 image",
        ":17: <general id=4>: attribute \"centre\": piece \"25,25,10,10\" is not an area inside the 30x30 "
        "image",
        ":21: <screen id=1>: screen id 1 is already used at line 3; only that one can be opened",
    };
    // Asserted and not just expected, because the loop indexes lines by the expected count.
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[i], path + expected[i]);
}

// What the checker says of files written for the case: nesting at the builder's limit, lines of
// whole-file problems, long values cut, and warnings (which do not fail the check).
TEST_F(XmlParserTest, CheckerLimitsLinesAndWarnings) {
    const std::string dir = ::testing::TempDir() + "layout_checker_cases/";
    engine::FileUtils::instance().createDirectory(dir);
    auto nested = [](int count) {
        std::string text = "<root>\n<screen id=\"1\" rect=\"0,0,10,10\">\n";
        for (int i = 0; i < count; ++i) text += "<container id=\"" + std::to_string(i + 2) + "\">\n";
        for (int i = 0; i < count; ++i) text += "</container>";
        return text + "</screen></root>\n";
    };
    std::string deep = "<root>\n";
    for (int i = 0; i < 600; ++i) deep += "<a>\n";
    const struct {
        const char* name;
        std::string text;
        int result;
        std::vector<std::string> lines;  // after "PATH"
    } cases[] = {
        {"nest256.xml", nested(256), 0, {}},
        {"nest257.xml", nested(257), 1, {":259: <container id=258>: widgets nested deeper than 256"}},
        {"deep.xml", deep, 1, {":513: elements nested deeper than 512"}},
        {"comment.xml",
         "<root>\n<screen id=\"1\"/><!-- open\n</root>\n\n",
         1,
         {":3: Error reading Element value. (at the end of the file)"}},
        {"long.xml",
         "<root>\n<screen id=\"1\" rect=\"" + std::string(1000000, '7') + "\"/>\n</root>\n",
         1,
         {":2: <screen id=1>: attribute \"rect\": \"" + std::string(64, '7') +
          "... (1000000 bytes)\" is not of the form \"x,y,width,height\""}},
        {"unread.xml",
         "<root>\n<screen id=\"1\" rect=\"0,0,10,10\" visble=\"1\">\n<container id=\"2\" rec=\"1\"/>\n"
         "</screen>\n</root>\n",
         0,
         {":2: warning: <screen id=1>: attribute \"visble\" is not read by this kind of element",
          ":3: warning: <container id=2>: attribute \"rec\" is not read by this kind of element"}},
        {"gbk.xml",
         "<root>\n<screen id=\"1\" rect=\"0,0,10,10\" caption=\"\xD6\xD0\"/>\n</root>\n",
         0,
         {":2: warning: not valid UTF-8, read as legacy bytes"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir + c.name;
        std::ofstream(path, std::ios::binary) << c.text;
        int result = -1;
        // The million digits of long.xml come back as one short line, since the checker prints the
        // first 64 and the length. That is why the buffer in checkerLines is enough.
        std::vector<std::string> lines = checkerLines(path, &result);
        EXPECT_EQ(result, c.result);
        ASSERT_EQ(lines.size(), c.lines.size());
        for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], path + c.lines[i]);
    }
    // Children of an element that builds none are never looked at: a warning.
    const std::string path = dir + "children.xml";
    std::ofstream(path) << "<root>\n<screen id=\"1\" rect=\"0,0,10,10\">\n<button id=\"2\" caption=\"b\">\n"
                           "<label id=\"3\"/></button>\n</screen>\n</root>\n";
    int result = -1;
    std::vector<std::string> lines = checkerLines(path, &result);
    // The warning is searched for among the lines and not compared with the full list, so further
    // warnings about this file would not matter.
    EXPECT_NE(
        std::find(lines.begin(), lines.end(),
                  path + ":3: warning: <button id=2>: 1 child element(s) under an element that builds none, "
                         "ignored"),
        lines.end());
}

TEST_F(XmlParserTest, CheckerOnCleanBrokenAndMissingFiles) {
    int result = -1;
    EXPECT_TRUE(checkerLines(uiDataPath("clean.xml"), &result).empty());
    EXPECT_EQ(result, 0);

    const std::string broken = uiDataPath("malformed/not_well_formed.xml");
    std::vector<std::string> lines = checkerLines(broken, &result);
    EXPECT_EQ(result, 1);
    ASSERT_EQ(lines.size(), 1u);
    // rfind from position 0 can match only at the start, which makes this a test for the path and
    // colon in front. The line number and the wording are left open.
    EXPECT_EQ(lines[0].rfind(broken + ":", 0), 0u) << lines[0];

    lines = checkerLines("/no/such/layout.xml", &result);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(lines, std::vector<std::string>({"/no/such/layout.xml:0: cannot read the file"}));

    // Mistakes TinyXML reports elsewhere are reported where they are.
    const struct {
        const char* text;
        // An unclosed element is expected at the line of its opening tag, and a doubled attribute
        // at its own line, here 4, not at the 3 where the tag begins. In the last text neither the
        // <a> in the comment nor the > in the caption may be taken for markup.
        const char* line;
    } mistakes[] = {
        {"<root>\n<screen id=\"1\" rect=\"0,0,10,10\">\n<label id=\"2\" caption=\"a\">\n</screen>\n</root>\n",
         ":3: <label> is not closed: </screen> at line 4 comes first"},
        {"<root>\n<screen id=\"1\" rect=\"0,0,10,10\">\n<label id=\"2\"\n rect=\"1,1,1,1\" "
         "rect=\"2,2,2,2\"/>\n"
         "</screen>\n</root>\n",
         ":4: <label>: attribute \"rect\" is given twice"},
        {"<root>\n<!-- <a> -->\n<screen id=\"1\" caption=\"x>y\">\n",
         ":3: <screen> is not closed before the end of the file"},
    };
    for (const auto& m : mistakes) {
        const std::string path = ::testing::TempDir() + "layout_mistake.xml";
        // All mistakes share one path: opening the stream empties the file, so nothing of the
        // previous text remains.
        std::ofstream(path) << m.text;
        lines = checkerLines(path, &result);
        EXPECT_EQ(result, 1);
        EXPECT_EQ(lines, std::vector<std::string>({path + m.line}));
    }

    // The test layout names an element this build does not have.
    lines = checkerLines(uiDataPath("download/window.xml"), &result);
    EXPECT_EQ(result, 1);
    // One line for the whole layout that the builder tests use. Another mistake in that file would
    // make this test fail too.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(":21: unknown element <gizmo id=21>"), std::string::npos);
}

}  // namespace
