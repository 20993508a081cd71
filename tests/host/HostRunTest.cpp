// gameclient end to end: the built binary is run as a user would run it (its own JVM, the built
// libgame.so, headless and fast), and its exit status, output and files are checked.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "support/HostRun.h"
#include "support/ReadFile.h"
#include "support/TestPaths.h"

namespace {

using RunResult = host_run::Result;
using testing_files::readFile;

class HostRun : public ::testing::Test {
protected:
    void SetUp() override {
        // The final 0 keeps a value that is already set, so the environment can still choose other
        // drivers. The child sees these variables because runRaw passes it environ.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        // mkdtemp overwrites the X characters in place, so the pattern must be a writable array,
        // and m_dir can be taken from it only after the call. Each test gets its own folder.
        char pattern[] = "/tmp/gameclient-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
    }
    void TearDown() override {
        std::string command = "rm -rf '" + m_dir + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }

    std::string path(const std::string& name) const { return m_dir + "/" + name; }

    // Runs gameclient headless and fast in a small frame with a private writable folder, plus
    // `args`; -Xcheck:jni watches every JNI call the host and the library make.
    RunResult run(std::vector<std::string> args) {
        // The caller's arguments come last, so a repeated option overrides the default given here:
        // the showcase test passes --size 1280x720 after this 320x240 and relies on the later
        // value.
        std::vector<std::string> all = {GAME_HOST_BINARY, "--headless",   "--fast",
                                        "--size",         "320x240",      "--writable",
                                        path("writable"), "--jvm-option", "-Xcheck:jni"};
        all.insert(all.end(), args.begin(), args.end());
        return runRaw(all);
    }

    RunResult runRaw(const std::vector<std::string>& all) {
        host_run::Options options;
        options.stdinPath = m_stdin;
        return host_run::run(all, options);
    }

    // Returns the full path so that it can be passed straight to --input.
    std::string write(const std::string& name, const std::string& content) {
        std::string p = path(name);
        std::ofstream(p, std::ios::binary) << content;
        return p;
    }

    // The output is searched because the exit status can miss such reports: the undefined
    // behaviour sanitizer, for one, prints "runtime error:" and by default carries on. On failure
    // the whole of stderr is shown.
    static void expectCleanRun(const RunResult& r) {
        EXPECT_EQ(r.err.find("WARNING in native method"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("ERROR: AddressSanitizer"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("runtime error:"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("LeakSanitizer"), std::string::npos) << r.err;
    }

    std::string m_dir;
    std::string m_stdin;  // a file the next runs read as standard input, empty = inherited
};

std::string dataFile(const char* name) {
    return std::string(testing_paths::dataDir()) + "/host/" + name;
}

TEST_F(HostRun, HeadlessFramesWriteAValidPngAndExitZero) {
    RunResult r = run({"--frames", "3", "--screenshot", path("shot.png")});
    EXPECT_EQ(r.status, 0) << r.err;
    expectCleanRun(r);
    // The library's log arrives in the Android log's form, JNI_OnLoad included.
    EXPECT_NE(r.err.find("D/jni: Java VM set"), std::string::npos) << r.err;

    std::string png = readFile(path("shot.png"));
    ASSERT_GE(png.size(), 8u) << r.err;
    // The length is given explicitly to compare exactly the eight signature bytes. The \x89 escape
    // ends at 'P', which is not a hex digit.
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    SDL_Surface* image = IMG_Load(path("shot.png").c_str());
    ASSERT_NE(image, nullptr) << IMG_GetError();
    // The size comes from the 320x240 that run() passes, so the screenshot has the frame's size
    // and not the design size.
    EXPECT_EQ(image->w, 320);
    EXPECT_EQ(image->h, 240);
    SDL_FreeSurface(image);
    // The writable folder was made for the run.
    struct stat info;
    EXPECT_EQ(stat(path("writable").c_str(), &info), 0);
}

TEST_F(HostRun, RunLuaPrintsToStdoutAndReportsErrorsInTheExitStatus) {
    struct Case {
        const char* script;
        int status;
        const char* stdoutHas;  // empty: nothing in particular
        const char* stderrHas;
    } cases[] = {
        {"print_ok.lua", 0, "hello from lua 中文 3", ""},
        {"touch_globals.lua", 0, "window manager true", ""},
        {"raise_error.lua", 1, "before the error", "deliberate failure"},
        {"syntax_error.lua", 1, "", "syntax_error.lua"},
        {"no_such_script.lua", 1, "", "no_such_script.lua not found"},
        // The engine's caches are emptied when the client ends: nothing is left for the leak check.
        {"bitmap_label.lua", 0, "bitmap label destroyed", ""},
        // Every kind of drawing, nodes and windows with values no frame can show among them.
        {"../render/draw_all.lua", 0, "smoke: drawn", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        RunResult r = run({"--frames", "2", "--run-lua", dataFile(c.script)});
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.out.find(c.stdoutHas), std::string::npos) << "stdout:\n"
                                                              << r.out << "\nstderr:\n"
                                                              << r.err;
        EXPECT_NE(r.err.find(c.stderrHas), std::string::npos) << r.err;
        expectCleanRun(r);
    }
}

// The input has fourteen lines and the run lasts 12 frames, so the last line, set for frame 50, is
// the one reported as never run.
TEST_F(HostRun, ScriptedInputReachesTheClientAtItsFrames) {
    // 320x240 frame, 1280x720 design stretched: view (160, 120) is scene (640, 360).
    std::string input = write("input.txt",
                              "2 tap 160 120\n"
                              "4 touch-begin 3 80 60\n"
                              "4 touch-move 3 40 30\n"
                              "5 touch-cancel 3 40 30\n"
                              "6 key back\n"
                              "6 text 你好😀\n"
                              "6 delete\n"
                              "6 return\n"
                              "7 background\n"
                              "8 key menu\n"
                              "10 foreground\n"
                              "11 key back\n"
                              "11 screenshot " +
                                  path("frame11.png") +
                                  "\n"
                                  "50 key back\n");
    // Scene y points up, so view (80, 60) becomes (80*4, 720-60*3) = (320, 540) and (40, 30)
    // becomes (160, 630); the tap in the middle would not reveal a missing flip. The key counts
    // follow from the frames run: 1-5 before the key on frame 6, 1-6 before the one on frame 8,
    // and 1-6 plus 10 before the one on frame 11. The expected text is one unbroken block, so the
    // text, delete and return of frame 6 must print nothing in between.
    RunResult r = run({"--frames", "12", "--input", input, "--run-lua", dataFile("input_observer.lua")});
    EXPECT_EQ(r.status, 0) << r.err;
    expectCleanRun(r);
    // Frames 7-9 are in the background: the director runs none of them, but keys still arrive.
    EXPECT_NE(r.out.find("observer ready\n"
                         "touch began 640 360\n"
                         "touch ended 640 360\n"
                         "touch began 320 540\n"
                         "touch moved 160 630\n"
                         "touch cancelled 160 630\n"
                         "key backClicked after 5 frames\n"
                         "key menuClicked after 6 frames\n"
                         "key backClicked after 7 frames\n"),
              std::string::npos)
        << r.out << r.err;
    struct stat info;
    EXPECT_EQ(stat(path("frame11.png").c_str(), &info), 0) << r.err;
    // The line past the last frame is reported, not silently dropped.
    EXPECT_NE(r.err.find("input line 14 and later never ran"), std::string::npos) << r.err;
}

// Uses runRaw because run() would add --headless and --fast. Without --fast the three frames run
// at the normal pace.
TEST_F(HostRun, WindowedRunDrawsAndExitsZero) {
    // The test environment's SDL video driver is "offscreen": a real SDL window without a display.
    RunResult r =
        runRaw({GAME_HOST_BINARY, "--frames", "3", "--size", "320x240", "--writable", path("writable"),
                "--screenshot", path("window.png"), "--jvm-option", "-Xcheck:jni"});
    EXPECT_EQ(r.status, 0) << r.err;
    expectCleanRun(r);
    EXPECT_NE(r.err.find("window surface 320x240"), std::string::npos) << r.err;
    SDL_Surface* image = IMG_Load(path("window.png").c_str());
    ASSERT_NE(image, nullptr) << IMG_GetError();
    EXPECT_EQ(image->w, 320);
    SDL_FreeSurface(image);
}

TEST_F(HostRun, BadCommandLinesAndInputFilesExitTwo) {
    RunResult r = run({"--size", "12x"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--size wants WIDTHxHEIGHT"), std::string::npos) << r.err;

    r = runRaw({GAME_HOST_BINARY, "--fast"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--fast only applies with --headless"), std::string::npos) << r.err;

    std::string input = write("bad.txt", "1 key back\n2 fly away\n");
    r = run({"--input", input});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(input + ":2: unknown command \"fly\""), std::string::npos) << r.err;

    const std::pair<std::vector<std::string>, const char*> tools[] = {
        {{"--device", "iphone"}, "--device wants one of hd, fhd"},
        {{"--proxy", "7001"}, "--proxy wants LISTENPORT=HOST:PORT"},
        {{"--proxy", "7001=host:99999"}, "--proxy wants LISTENPORT=HOST:PORT"},
        {{"--proxy", "7001=127.0.0.1:7000", "--net", "delay=fast"}, "\"delay=fast\" is not NAME=NUMBER"},
        {{"--net", "delay=5"}, "--net needs --proxy"},
        {{"--record", "a", "--replay", "b"}, "cannot be used together"},
    };
    for (const auto& t : tools) {
        r = run(t.first);
        EXPECT_EQ(r.status, 2) << t.second;
        EXPECT_NE(r.err.find(t.second), std::string::npos) << r.err;
    }

    // A mistyped resource folder: one line and status 2, before anything starts.
    r = runRaw({GAME_HOST_BINARY, "--headless", "--frames", "2", "--resources", "/nonexistent/resources"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "gameclient: --resources /nonexistent/resources: no such folder\n");

    r = runRaw({GAME_HOST_BINARY, "--help"});
    EXPECT_EQ(r.status, 0);
    for (const char* option :
         {"--resources", "--writable", "--size", "--headless", "--fast", "--frames", "--screenshot",
          "--run-lua", "--input", "--log-level", "touch-begin", "tap", "--device", "--watch", "--record",
          "--replay", "--proxy", "--net", "2340x1080"}) {
        EXPECT_NE(r.out.find(option), std::string::npos) << option;
    }
}

}  // namespace

namespace {

TEST_F(HostRun, CheckLayoutPrintsEveryProblemAndExitsNonZeroOnlyWhenThereIsOne) {
    const std::string ui = std::string(testing_paths::dataDir()) + "/ui";
    RunResult bad =
        runRaw({GAME_HOST_BINARY, "--check-layout", ui + "/malformed/problems.xml", "--resources", ui});
    EXPECT_EQ(bad.status, 1) << bad.err;
    // One "FILE:LINE: message" line per problem, naming the element's line.
    EXPECT_NE(bad.out.find("problems.xml:9: unknown element <widget id=6>"), std::string::npos) << bad.out;
    EXPECT_NE(bad.out.find("problems.xml:13: <general id=3>: missing required attribute \"centre\""),
              std::string::npos)
        << bad.out;

    RunResult clean = runRaw({GAME_HOST_BINARY, "--check-layout", ui + "/clean.xml", "--resources", ui});
    EXPECT_EQ(clean.status, 0) << clean.out << clean.err;
    EXPECT_EQ(clean.out, "");
    // The report is all it prints: none of the library's own log lines.
    EXPECT_EQ(bad.err, "");
    EXPECT_EQ(clean.err, "");
    expectCleanRun(bad);
    expectCleanRun(clean);
}

}  // namespace

TEST_F(HostRun, ScriptedTextTypesIntoAnEditBoxAndTheKeyboardIsLogged) {
    // The box holds 2 characters, then 5, then 4 after the delete takes the "c". Four of the next
    // five fit, making 8, and the last is dropped. The limit counts characters, not bytes: the
    // final text takes 20 bytes in UTF-8.
    std::string input = write("typing.txt",
                              "3 text 你好\n"
                              "4 text abc\n"
                              "5 delete\n"
                              "6 text 一二三四五\n"  // two more than the box's 8 characters
                              "7 return\n");
    RunResult r = run({"--frames", "9", "--input", input, "--run-lua", dataFile("edit_typing.lua")});
    EXPECT_EQ(r.status, 0) << r.err;
    expectCleanRun(r);
    EXPECT_NE(r.out.find("edit text []\n"
                         "edit text [你好]\n"
                         "edit text [你好abc]\n"
                         "edit text [你好ab]\n"
                         "edit text [你好ab一二三四]\n"),
              std::string::npos)
        << r.out << r.err;
    // The second search starts where the opening was found, so the closing has to be logged after
    // it. The ASSERT between them keeps npos from being used as a start position.
    const size_t opened = r.err.find("soft keyboard opened");
    ASSERT_NE(opened, std::string::npos) << r.err;
    EXPECT_NE(r.err.find("soft keyboard closed", opened), std::string::npos) << r.err;
}

TEST_F(HostRun, TheShowcaseReportsTheTappedNoticeSegmentAndItsNameFieldOpensTheKeyboard) {
    // At 1280x720 view pixels are design points (y down): the notice's "details" segment is on its
    // second line around (760, 171); the name field at (330, 465).
    std::string input = write("showcase.txt",
                              "2 tap 760 171\n"
                              "4 tap 330 465\n"
                              "6 text 玩家one\n"
                              "7 return\n");
    // The taps are on frames 2 and 4, and a tap ends one frame after it begins, so the field's tap
    // is over on frame 5, before the text arrives on frame 6. The script comes from the demo's own
    // resources, so moving the notice or the name field there means changing the coordinates
    // above.
    RunResult r = run({"--size", "1280x720", "--frames", "9", "--input", input, "--run-lua",
                       std::string(GAME_SOURCE_DIR) + "/demo/resources/lua/showcase.lua"});
    EXPECT_EQ(r.status, 0) << r.err;
    expectCleanRun(r);
    EXPECT_NE(r.out.find("showcase: notice segment notice:details\n"), std::string::npos) << r.out << r.err;
    const size_t opened = r.err.find("soft keyboard opened");
    ASSERT_NE(opened, std::string::npos) << r.err;
    EXPECT_NE(r.err.find("soft keyboard closed", opened), std::string::npos) << r.err;
}

namespace {

// The developer tools through the built host: Lua from standard input, a recording of the session,
// a replay of a hand-made recording (delivered in the frame it names, no server), and the watcher
// reloading a changed layout file and refusing a broken one with its line.
TEST_F(HostRun, StandardInputLuaRecordingAndReplay) {
    m_stdin = write("stdin.lua", "print('stdin says', 6 * 7)\n");
    RunResult r = run({"--frames", "3", "--run-lua", "-", "--record", path("rec.jsonl")});
    EXPECT_EQ(r.status, 0) << r.err;
    expectCleanRun(r);
    EXPECT_NE(r.out.find("stdin says\t42"), std::string::npos) << r.out;
    EXPECT_EQ(readFile(path("rec.jsonl")), "{\"recording\":\"gameclient packets\",\"version\":1}\n");

    m_stdin = write("fail.lua", "error('from stdin')\n");
    r = run({"--frames", "2", "--run-lua", "-"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("stdin:1: from stdin"), std::string::npos) << r.err;

    m_stdin.clear();
    std::string recording =
        write("replay.jsonl",
              "{\"recording\":\"gameclient packets\",\"version\":1}\n"
              "{\"t\":0.1,\"frame\":4,\"dir\":\"in\",\"id\":171,\"len\":4,\"hex\":\"000400ab\"}\n"
              "{\"t\":0.2,\"frame\":5,\"dir\":\"in\",\"id\":171,\"len\":4,\"hex\":\"000400\"}\n");
    r = run({"--frames", "8", "--replay", recording, "--log-level", "debug"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find(recording + ":3: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("send to lua :ab"), std::string::npos) << r.err;

    r = run({"--frames", "2", "--replay",
             write("v2.jsonl", "{\"recording\":\"gameclient packets\",\"version\":2}\n")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("recording version 2"), std::string::npos) << r.err;
}

TEST_F(HostRun, WatchReloadsAChangedLayoutAndReportsABrokenOne) {
    const std::string resources = path("resources");
    std::string copy = "cp -r '" + std::string(GAME_SOURCE_DIR) + "/demo/resources' '" + resources + "'";
    ASSERT_EQ(std::system(copy.c_str()), 0);
    const std::string layout = resources + "/download/window.xml";
    // The showcase builds screen 900, then the layout file is saved with a new caption.
    m_stdin = write("change.lua", "dofile('" + resources +
                                      "/lua/showcase.lua')\n"
                                      "local f = io.open('" +
                                      layout +
                                      "')\nlocal text = f:read('*a')\nf:close()\n"
                                      "text = text:gsub('caption=\"Taps: 0\"', 'caption=\"Reloaded\"')\n"
                                      "f = io.open('" +
                                      layout + "', 'w')\nf:write(text)\nf:close()\n");
    RunResult r = run({"--resources", resources, "--frames", "100", "--watch", "--run-lua", "-"});
    EXPECT_EQ(r.status, 0) << r.err;
    expectCleanRun(r);
    EXPECT_NE(r.err.find("screen 900 rebuilt"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("layout reloaded: 2 open screen(s) rebuilt"), std::string::npos) << r.err;

    m_stdin = write("break.lua", "dofile('" + resources +
                                     "/lua/showcase.lua')\n"
                                     "local f = io.open('" +
                                     layout +
                                     "', 'w')\n"
                                     "f:write('<windows>\\n<screen id=\"900\" "
                                     "rect=\"0,0,9,9\">\\n<blink/>\\n</screen>\\n</windows>\\n')\n"
                                     "f:close()\n");
    r = run({"--resources", resources, "--frames", "100", "--watch", "--run-lua", "-"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("layout not reloaded: " + layout + ":3:"), std::string::npos) << r.err;
}

}  // namespace

namespace {

// The console and F5 through scripted keys: lines run in the client and print their results, a
// line that never ends is stopped and the run goes on; F5 without --watch reloads the layout.
TEST_F(HostRun, ConsoleLinesAndF5ThroughScriptedKeys) {
    const std::string resources = path("resources");
    std::string copy = "cp -r '" + std::string(GAME_SOURCE_DIR) + "/demo/resources' '" + resources + "'";
    ASSERT_EQ(std::system(copy.c_str()), 0);
    const std::string layout = resources + "/download/window.xml";
    m_stdin = write("change.lua", "dofile('" + resources + "/lua/showcase.lua')\n");
    std::string input = write("keys.txt",
                              "2 key f12\n"
                              "3 text 6 *\n"
                              "3 text  7\n"
                              "3 return\n"
                              "4 text while true do end\n"
                              "4 return\n"
                              "5 text error('boomx\n"
                              "5 delete\n"
                              "5 text ')\n"
                              "5 return\n"
                              "6 key f12\n"
                              "7 key f5\n");
    RunResult r = run({"--resources", resources, "--frames", "10", "--run-lua", "-", "--input", input});
    EXPECT_EQ(r.status, 0) << r.err;
    expectCleanRun(r);
    EXPECT_NE(r.out.find("lua> 6 * 7\n42\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("lua> while true do end\nerror: console line stopped after 50000000 instructions"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("lua> error('boom')\nerror: console:1: boom"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("layout reloaded: 2 open screen(s) rebuilt"), std::string::npos) << r.err;
}

}  // namespace

namespace {

// The colour of pixel (x, y) of a PNG, as 0xRRGGBB.
uint32_t pixelAt(const std::string& png, int x, int y) {
    SDL_Surface* loaded = IMG_Load(png.c_str());
    if (!loaded) return 0xFFFFFFFFu;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    const auto* p = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
    uint32_t colour = (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
    SDL_FreeSurface(rgba);
    return colour;
}

// A scheduled function failing every frame: one full log line, then one line with the count at
// most once a second; the panel (dark red along the bottom) shows it until F11 dismisses it.
TEST_F(HostRun, ARepeatingErrorIsLoggedOnceASecondAndShownUntilDismissed) {
    std::string script = write("fail.lua",
                               "Director:instance():getScheduler():scheduleScriptFunc(function()\n"
                               "  local t = nil\n  return t.field\nend, 0, false)\n");
    std::string input = write("keys.txt", "180 screenshot " + path("shown.png") +
                                              "\n181 key f11\n"
                                              "181 screenshot " +
                                              path("dismissed.png") + "\n");
    RunResult r = run({"--frames", "181", "--run-lua", script, "--input", input});
    EXPECT_EQ(r.status, 0) << r.err;
    expectCleanRun(r);
    const std::string first = "E/lua: error in handler";
    size_t at = r.err.find(first);
    ASSERT_NE(at, std::string::npos) << r.err;
    EXPECT_NE(r.err.find(":3: attempt to index local 't' (a nil value)\nstack traceback:", at),
              std::string::npos)
        << r.err;
    size_t full = 0, repeats = 0;
    for (size_t i = 0; (i = r.err.find(first, i)) != std::string::npos; ++i) {
        if (r.err.find(" again (", i) < r.err.find('\n', i)) {
            ++repeats;
        } else {
            ++full;
        }
    }
    EXPECT_EQ(full, 1u) << r.err;
    // 180 failing frames at 1/60 s: two whole seconds, two count lines.
    EXPECT_EQ(repeats, 2u) << r.err;
    EXPECT_NE(r.err.find("again (\xC3\x97"
                         "121 in all)"),
              std::string::npos)
        << r.err;
    uint32_t shown = pixelAt(path("shown.png"), 4, 238);
    EXPECT_GT(shown >> 16, 40u) << std::hex << shown;
    EXPECT_LT(shown & 0xFFFF, 0x1010u) << std::hex << shown;
    EXPECT_NE(pixelAt(path("dismissed.png"), 4, 238), shown);
}

// F3, F10 and the inspector through scripted input: the stats and the status line are drawn at
// the top, and "inspect X Y" prints the window under the point with its id path and handler.
TEST_F(HostRun, StatsStatusLineAndInspectorThroughScriptedInput) {
    const std::string resources = std::string(GAME_SOURCE_DIR) + "/demo/resources";
    std::string input = write("keys.txt",
                              "2 key f3\n2 key f10\n2 key f4\n"
                              "30 inspect 160 120\n30 inspect 1 1\n"
                              "30 screenshot " +
                                  path("panels.png") + "\n");
    RunResult r = run({"--resources", resources, "--frames", "30", "--run-lua",
                       resources + "/lua/showcase.lua", "--input", input});
    EXPECT_EQ(r.status, 0) << r.err;
    expectCleanRun(r);
    EXPECT_NE(r.err.find("stats overlay on"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("window outlines on"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("inspect (160, 120): window 900"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("on the screen"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("tap handler"), std::string::npos) << r.out;
    // The status line's dark blue band across the top.
    uint32_t top = pixelAt(path("panels.png"), 2, 2);
    EXPECT_LT(top >> 16, 0x30u) << std::hex << top;
    EXPECT_GT(top & 0xFF, (top >> 16) + 0x10) << std::hex << top;
}

}  // namespace

namespace {

// A module saved with a mistake: the reload names the file and line, in the log and over the scene.
TEST_F(HostRun, AFailedModuleReloadGivesItsLine) {
    const std::string resources = path("resources");
    std::string copy = "cp -r '" + std::string(GAME_SOURCE_DIR) + "/demo/resources' '" + resources + "'";
    ASSERT_EQ(std::system(copy.c_str()), 0);
    write("resources/lua/mymod.lua", "return { value = 1 }\n");
    m_stdin = write("change.lua", "package.path = '" + resources +
                                      "/?.lua;' .. package.path\n"
                                      "local mod = require('lua.mymod')\n"
                                      "local f = io.open('" +
                                      resources +
                                      "/lua/mymod.lua', 'w')\n"
                                      "f:write('local x =\\nreturn { value = 2 }\\n')\nf:close()\n");
    RunResult r = run({"--resources", resources, "--frames", "100", "--watch", "--run-lua", "-"});
    EXPECT_EQ(r.status, 0) << r.err;
    expectCleanRun(r);
    EXPECT_NE(r.err.find("E/gameclient: Lua reload failed: "), std::string::npos) << r.err;
    size_t at = r.err.find("Lua reload failed: ");
    ASSERT_NE(at, std::string::npos);
    EXPECT_NE(r.err.substr(at, r.err.find('\n', at) - at).find("mymod.lua:2:"), std::string::npos) << r.err;
}

}  // namespace
