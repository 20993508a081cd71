// File utilities (search-path order, reads, writes), the user-default store across a restart, and
// the SAX reader on good and bad documents.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/resources/FileUtils.h"
#include "engine/resources/SAXParser.h"
#include "engine/resources/TextureCache.h"
#include "engine/resources/UserDefault.h"
#include "support/LogCapture.h"
#include "support/TestPaths.h"

using namespace engine;

namespace {

// Tests file lookup and access, the user-default store, the image cache's name lookup and the XML
// reader, using fixture files and a temporary folder made for each test. FileUtils, UserDefault
// and TextureCache are singletons, so state would leak between tests: the fixture resets the first
// two, and the image test empties the cache itself. The store tests set the writable path before
// they reset the store, so that it works on a file in the temporary folder. SaxRecorder flattens
// parser callbacks into lines, which lets a test compare their order and content in one step.
const std::string kData = std::string(testing_paths::dataDir()) + "/resources/";

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        FileUtils::instance().resetForTests();
        char pattern[] = "/tmp/core-resources-XXXXXX";
        // mkdtemp replaces the XXXXXX in place, so pattern has to be a writable array and holds
        // the real folder name afterwards.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        // The trailing slash lets the tests append file names directly.
        m_scratch = std::string(pattern) + "/";
    }
    void TearDown() override {
        // Search paths, the writable path and stored values must not reach the next test, which
        // gets another folder.
        FileUtils::instance().resetForTests();
        UserDefault::instance().reset();
        std::string cmd = "rm -rf '" + m_scratch + "'";
        ASSERT_EQ(system(cmd.c_str()), 0);
    }
    FileUtils& files() { return FileUtils::instance(); }
    std::string m_scratch;
};

// One row of the lookup table: with searchPaths set in this order, asking for file must return
// expected.
struct LookupCase {
    const char* name;
    std::vector<std::string> searchPaths;
    const char* file;
    std::string expected;  // relative to the fixture folder, or as returned when not found
};

TEST_F(ResourcesTest, SearchPathsAreTriedInOrder) {
    const std::string root = kData + "search";
    const LookupCase cases[] = {
        {"first path wins", {"first", "second"}, "shared.txt", root + "/first/shared.txt"},
        {"order reversed", {"second", "first"}, "shared.txt", root + "/second/shared.txt"},
        {"falls through to a later path", {"first", "second"}, "only.txt", root + "/second/only.txt"},
        {"the empty path is the root", {"first", ""}, "root.txt", root + "/root.txt"},
        {"subfolders in the name", {"first", "second/"}, "sub/deep.txt", root + "/second/sub/deep.txt"},
        {"absolute search path", {kData + "search/second"}, "only.txt", root + "/second/only.txt"},
        {"missing file comes back unchanged", {"first", "second"}, "missing.txt", "missing.txt"},
        {"absolute names are kept", {"first"}, "/no/such/file.txt", "/no/such/file.txt"},
    };
    // Relative search paths are taken from this root, while absolute ones are used as they stand.
    // It is set once, since the loop changes just the search paths.
    files().setDefaultResourceRootPath(root);
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the whole list, so no row sees the paths of the row before.
        files().setSearchPaths(c.searchPaths);
        EXPECT_EQ(files().fullPathForFilename(c.file), c.expected);
    }
    // Stored with a trailing slash; a path already present is not added twice.
    files().setSearchPaths({"first"});
    // The flag puts the new path at the front, ahead of "first/".
    files().addSearchPath("second", true);
    // Equal to the stored form of "first" once the slash is added, so the list keeps two entries.
    files().addSearchPath("first/");
    EXPECT_EQ(files().getSearchPaths(), (std::vector<std::string>{"second/", "first/"}));
    EXPECT_EQ(files().fullPathForFilename("shared.txt"), root + "/second/shared.txt");
}

// The cache's answer for an image name never outlives the full path the name came to, nor the
// texture: other search paths, a removed texture and a file that appeared all give the new answer.
TEST_F(ResourcesTest, ImageNamesFollowTheSearchPaths) {
    namespace fs = std::filesystem;
    const std::string images = std::string(testing_paths::dataDir()) + "/widgets/img/";
    fs::create_directories(m_scratch + "a");
    fs::create_directories(m_scratch + "b");
    // Two different pictures share one name in folders a and b, and their widths, 40 and 120, tell
    // which file was loaded.
    fs::copy_file(images + "pic.png", m_scratch + "a/img.png");  // 40 x 20
    fs::copy_file(images + "up.png", m_scratch + "b/img.png");   // 120 x 40
    TextureCache& cache = TextureCache::instance();
    files().setSearchPaths({m_scratch + "a"});
    Texture2D* first = cache.addImage("img.png");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getContentSize().width, 40);
    EXPECT_EQ(cache.addImage("img.png"), first);

    // The name now resolves to b/img.png first. An answer remembered for the bare name alone would
    // still give the 40-wide texture.
    files().setSearchPaths({m_scratch + "b", m_scratch + "a"});
    Texture2D* second = cache.addImage("img.png");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getContentSize().width, 120);
    // The texture from folder a stays cached under its full path although the bare name has moved
    // on.
    EXPECT_EQ(cache.addImage((m_scratch + "a/img.png").c_str()), first);

    cache.removeAllTextures();  // both freed
    // A pointer remembered for this name would now dangle, so the cache has to load the file
    // afresh.
    Texture2D* reloaded = cache.addImage("img.png");
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(reloaded->getContentSize().width, 120);

    // A texture cached under a name no search path holds answers that name until a file of that
    // name appears.
    auto* made = new Texture2D();
    const uint8_t pixel[4] = {255, 0, 0, 255};
    ASSERT_TRUE(made->initWithPixels(pixel, 1, 1));
    cache.addTexture(made, "late.png");
    // The cache keeps its own reference, so made stays valid for the comparison below.
    made->release();
    EXPECT_EQ(cache.addImage("late.png"), made);
    fs::copy_file(images + "pic.png", m_scratch + "b/late.png");
    Texture2D* appeared = cache.addImage("late.png");
    ASSERT_NE(appeared, nullptr);
    // 40 is the width of the copied file; the hand-made texture is 1 pixel wide.
    EXPECT_EQ(appeared->getContentSize().width, 40);
    cache.removeAllTextures();
}

TEST_F(ResourcesTest, ReadsWritesAndMissingFiles) {
    files().setDefaultResourceRootPath(kData + "search");
    files().setSearchPaths({"second"});
    EXPECT_TRUE(files().isFileExist("only.txt"));
    EXPECT_FALSE(files().isFileExist("sub"));  // a folder is not a file
    EXPECT_TRUE(files().isDirectoryExist("sub"));
    EXPECT_EQ(files().getStringFromFile("only.txt"), "only second\n");

    LogCapture log;
    // Starts filled, to show that a failed read empties the output instead of leaving old bytes in
    // it.
    std::vector<uint8_t> data{1, 2, 3};
    EXPECT_FALSE(files().getFileData("missing.txt", &data));
    EXPECT_TRUE(data.empty());
    EXPECT_TRUE(log.contains("missing.txt"));

    // A file written into a search path is found at once (misses are not cached).
    const std::string dir = m_scratch + "a/b/c";
    // None of a, b and c exists yet, so the call has to create the parents as well.
    ASSERT_TRUE(files().createDirectory(dir));
    files().addSearchPath(dir, true);
    // A name that is not found comes back unchanged. Asking before the file is written would plant
    // a cached miss, if there were such a thing.
    EXPECT_EQ(files().fullPathForFilename("new.bin"), "new.bin");
    // Zero bytes and a newline show that the data is handled by length and not as text.
    const uint8_t bytes[] = {0, 255, 10, 0};
    ASSERT_TRUE(files().writeDataToFile(dir + "/new.bin", bytes, sizeof(bytes)));
    EXPECT_EQ(files().fullPathForFilename("new.bin"), dir + "/new.bin");
    ASSERT_TRUE(files().getFileData("new.bin", &data));
    EXPECT_EQ(data, std::vector<uint8_t>(bytes, bytes + sizeof(bytes)));
    EXPECT_TRUE(files().removeFile(dir + "/new.bin"));
    EXPECT_FALSE(files().isFileExist("new.bin"));
}

TEST_F(ResourcesTest, UserDefaultsSurviveARestart) {
    files().setWritablePath(m_scratch);
    UserDefault& store = UserDefault::instance();
    store.reset();
    EXPECT_EQ(store.getStringForKey("music", "none"), "none");
    // Quotes, angle brackets and the ampersand need escaping in XML; the non-ASCII text, the
    // newline and the trailing spaces must come back exactly too.
    const std::string awkward = "a \"quoted\" <tag> & 更新\nsecond line  ";
    store.setStringForKey("music", "true");
    store.setStringForKey("awkward", awkward);
    store.setIntegerForKey("resVersion", -42);
    store.setBoolForKey("firstRun", true);
    store.setFloatForKey("volume", 0.75f);
    store.setDoubleForKey("precise", 0.1);
    EXPECT_EQ(store.getFilePath(), m_scratch + "UserDefault.xml");
    // The file is already there after the setters, with no separate save call.
    EXPECT_TRUE(files().isFileExist(store.getFilePath()));

    store.reset();  // as a new process would
    EXPECT_EQ(store.getStringForKey("music"), "true");
    EXPECT_EQ(store.getStringForKey("awkward"), awkward);
    EXPECT_EQ(store.getIntegerForKey("resVersion"), -42);
    EXPECT_TRUE(store.getBoolForKey("firstRun"));
    EXPECT_FLOAT_EQ(store.getFloatForKey("volume"), 0.75f);
    // 0.1 has no exact binary form, so the file must hold enough digits to restore it to within
    // the 4 units in the last place that EXPECT_DOUBLE_EQ allows.
    EXPECT_DOUBLE_EQ(store.getDoubleForKey("precise"), 0.1);
    // Wrong types and missing keys give the default.
    EXPECT_EQ(store.getIntegerForKey("music", 7), 7);
    EXPECT_FALSE(store.getBoolForKey("resVersion", false));
    EXPECT_EQ(store.getIntegerForKey("absent", 3), 3);

    LogCapture log;
    store.setStringForKey("", "x");
    EXPECT_TRUE(log.contains("empty key"));
}

TEST_F(ResourcesTest, MalformedUserDefaultFileIsLoggedAndReplaced) {
    files().setWritablePath(m_scratch);
    const std::string bad = files().getStringFromFile(kData + "malformed_userdefault.xml");
    // Without this check a missing fixture would be written out as an empty file, and the test
    // would no longer be about malformed content.
    ASSERT_FALSE(bad.empty());
    ASSERT_TRUE(files().writeDataToFile(m_scratch + "UserDefault.xml", bad.data(), bad.size()));
    // Capturing starts before the store is touched, so a message from loading the file cannot be
    // missed.
    LogCapture log;
    UserDefault& store = UserDefault::instance();
    store.reset();
    EXPECT_TRUE(log.contains("malformed"));
    EXPECT_EQ(store.getStringForKey("music", "default"), "default");
    store.setStringForKey("music", "false");
    // Reading the value back after a second reset shows that the bad file was replaced by one that
    // parses.
    store.reset();
    EXPECT_EQ(store.getStringForKey("music"), "false");
}

// Writes the callbacks as a flat list of lines.
class SaxRecorder : public SAXDelegate {
public:
    std::vector<std::string> lines;
    void startElement(const char* name, const char** attrs) override {
        std::string line = std::string("<") + name;
        // attrs alternates names and values and ends with a null pointer, hence the step of 2. For
        // example {"id", "800", null} adds " id=800".
        for (int i = 0; attrs[i]; i += 2) line += std::string(" ") + attrs[i] + "=" + attrs[i + 1];
        lines.push_back(line);
    }
    void endElement(const char* name) override { lines.push_back(std::string("</") + name); }
    // The length is passed on because the text need not end with a NUL.
    void textHandler(const char* text, int len) override { lines.push_back(std::string(text, len)); }
};

TEST_F(ResourcesTest, SaxReaderReportsElementsAttributesAndText) {
    SAXParser parser;
    SaxRecorder recorder;
    parser.setDelegator(&recorder);
    ASSERT_TRUE(parser.parse((kData + "sample.xml").c_str()));
    // Text lies between the start and end of its element, and & and < arrive as plain characters,
    // not as entities.
    EXPECT_EQ(recorder.lines,
              (std::vector<std::string>{"<root version=2", "<window id=800 caption=更新 & login", "</window",
                                        "<item", "text <one>", "</item", "</root"}));
}

TEST_F(ResourcesTest, SaxReaderRefusesBadDocumentsWithoutCallbacks) {
    std::string deep;
    // The <= makes kMaxDepth + 1 levels, one past the limit. The matching end tags leave the depth
    // as the only fault.
    for (int i = 0; i <= SAXParser::kMaxDepth; ++i) deep += "<a>";
    for (int i = 0; i <= SAXParser::kMaxDepth; ++i) deep += "</a>";
    // 3 + 1 + 1 + 1 + 4 = 10 bytes. Without the explicit length the string would end at the NUL
    // and hold just "<a>x".
    const std::string withNul("<a>x\0y</a>", 10);
    const struct {
        const char* name;
        std::string text;
        const char* logged;
    } cases[] = {
        {"unclosed element", files().getStringFromFile(kData + "malformed.xml"), "malformed"},
        {"no root", "<?xml version=\"1.0\"?>", "root"},
        {"nested too deep", deep, "deeper"},
        {"embedded NUL", withNul, "NUL"},
        {"truncated", "<root><a x=\"1", "malformed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        SAXParser parser;
        SaxRecorder recorder;
        parser.setDelegator(&recorder);
        EXPECT_FALSE(parser.parseBuffer(c.text.data(), c.text.size()));
        // The truncated row begins with a valid <root>, so having no callbacks means that the
        // document is checked to its end before anything is reported.
        EXPECT_TRUE(recorder.lines.empty());
        EXPECT_TRUE(log.contains(c.logged));
    }
    SAXParser parser;
    LogCapture log;
    EXPECT_FALSE(parser.parse("/no/such/file.xml"));
    EXPECT_TRUE(log.contains("/no/such/file.xml"));
}

}  // namespace
