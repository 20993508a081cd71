// The host's command line in process: each kind of option (switch, value, path) parsed from both
// spellings, and the refusals with their reasons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DeviceProfile.h"
#include "HostOptions.h"

namespace {
// Returned by value after the argument strings are gone, so nothing in `options` may point back
// into argv.
struct Parsed {
    bool ok;
    HostOptions options;
    std::string error;
};

Parsed parse(std::vector<std::string> args) {
    // Fills the place of argv[0], so an empty list still reaches the parser with argc 1.
    args.insert(args.begin(), "gameclient");
    std::vector<char*> argv;
    // The loop goes by reference because argv points into the strings' own buffers; `args` must
    // not change from here until the parser returns. No null pointer closes the array, so argc
    // alone marks its end.
    for (std::string& a : args) argv.push_back(&a[0]);
    Parsed p;
    p.ok = HostOptions::parse(static_cast<int>(argv.size()), argv.data(), &p.options, &p.error);
    return p;
}
}  // namespace

// Both spellings of --jvm-option add to one list in order, and "-Xint" counts as a value although
// it starts with a dash.
TEST(HostOptionsTest, ValuesComeNextOrAfterAnEqualsSign) {
    Parsed p = parse({"--headless", "--fast", "--size=320x240", "--frames", "7", "--writable", "/tmp/w",
                      "--jvm-option", "-Xint", "--jvm-option=-Xcheck:jni", "--log-level", "w", "-h"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_TRUE(p.options.headless);
    EXPECT_TRUE(p.options.fast);
    EXPECT_EQ(p.options.width, 320);
    EXPECT_EQ(p.options.height, 240);
    EXPECT_EQ(p.options.frames, 7);
    EXPECT_EQ(p.options.writable, "/tmp/w");
    EXPECT_EQ(p.options.jvmOptions, (std::vector<std::string>{"-Xint", "-Xcheck:jni"}));
    EXPECT_EQ(p.options.logPriority, 5);
    // Asking for help is a flag on a successful parse, not a refusal.
    EXPECT_TRUE(p.options.help);

    Parsed defaults = parse({});
    ASSERT_TRUE(defaults.ok);
    EXPECT_EQ(defaults.options.writable, HostOptions::defaultWritable());
    EXPECT_FALSE(defaults.options.resources.empty());
}

// "-h=1" is refused as a whole, while "--headless=yes" is split at the equals sign and recognised
// first.
TEST(HostOptionsTest, RefusalsNameTheOptionAndTheReason) {
    const struct {
        std::vector<std::string> args;
        const char* reason;
    } cases[] = {
        {{"--frames"}, "--frames needs a value"},
        {{"--resources="}, "--resources needs a non-empty value"},
        {{"--screenshot", ""}, "--screenshot needs a non-empty value"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"-h=1"}, "unknown option \"-h=1\""},
        {{"--sizes", "1x1"}, "unknown option \"--sizes\""},
        {{"--size", "0x5"}, "--size wants WIDTHxHEIGHT"},
        {{"--frames", "0"}, "--frames wants a positive count"},
        {{"--log-level", "loud"}, "--log-level wants verbose"},
        {{"--fast"}, "--fast only applies with --headless"},
        {{"--resources", "/nonexistent/resources"}, "--resources /nonexistent/resources: no such folder"},
    };
    for (const auto& c : cases) {
        Parsed p = parse(c.args);
        EXPECT_FALSE(p.ok) << c.reason;
        // A substring match, so a message may say more after the expected reason.
        EXPECT_NE(p.error.find(c.reason), std::string::npos) << p.error;
    }
}

// With no device name the size picks the current profile: 1280x720 matches hd and gives fhd, while
// 1000x500 matches none and gives hd.
TEST(DeviceProfileTest, F2GoesToTheProfileAfterTheCurrentOne) {
    const struct {
        const char* device;
        int width, height;
        const char* next;
    } cases[] = {
        {"hd", 1280, 720, "fhd"},      // by name
        {"tablet", 2048, 1536, "hd"},  // round the list
        {"", 1280, 720, "fhd"},        // no --device: the default size is hd's
        {"", 2340, 1080, "wide"},      // --size of a profile
        {"", 1000, 500, "hd"},         // any other size
    };
    // EXPECT_STREQ compares the characters; EXPECT_EQ would compare two pointers.
    for (const auto& c : cases)
        EXPECT_STREQ(DeviceProfile::next(c.device, c.width, c.height).name, c.next)
            << c.device << " " << c.width;
}

// The samples include indentation and column gaps, so realigning the help text fails this test.
TEST(HostOptionsTest, HelpListsEveryOptionTheParserTakes) {
    std::string usage = HostOptions::usage();
    for (const char* line :
         {"  --resources DIR     resource root", "  --headless          no window",
          "                      animation interval unless --fast", "  --help              this text"}) {
        EXPECT_NE(usage.find(line), std::string::npos) << line;
    }
}
