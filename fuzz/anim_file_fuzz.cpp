// Fuzzes the animation-file player: the input is an animation file and, after the first NUL byte,
// its sprite sheet. Loading, selecting every animation, ticking, copying and checking must give
// clean messages or animations, never a crash or unbounded memory.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "GameClient/anim/AnimateFileChecker.h"
#include "GameClient/anim/CAnimateParser.h"
#include "GameClient/anim/CAnimation.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/MessageBox.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/Texture2D.h"

namespace {

// Drives the animation checker and parser from files in a temporary folder that is created once
// per process and set as the search path. Each run writes the input there, lets the checker
// collect animation names, then selects and ticks each of those names in the parser. Reversal,
// speed change and copying follow on the same parser before everything is released.
const std::string& folder() {
    static const std::string dir = [] {
        // mkdtemp overwrites the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/anim_fuzz_XXXXXX";
        const char* made = mkdtemp(pattern);
        std::string d = std::string(made ? made : "/tmp") + "/";
        // A 32 x 32 sheet image the fuzzed sheet can cut rectangles from.
        std::vector<uint8_t> pixels(32 * 32 * 4, 200);
        engine::Texture2D* t = new engine::Texture2D();
        if (t->initWithPixels(pixels.data(), 32, 32)) t->saveToPNG(d + "sheet.png");
        t->release();
        engine::FileUtils::instance().setSearchPaths({d});
        return d;
    }();
    return dir;
}

void write(const std::string& path, const uint8_t* data, size_t size) {
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (engine::setLogMinimumPriority(engine::LogPriority::Error),
                         engine::setLogOutput([](engine::LogPriority, const char*, const char*) {}), true);
    (void)quiet;
    const std::string& dir = folder();
    const uint8_t* split = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    const size_t animSize = split ? static_cast<size_t>(split - data) : size;
    write(dir + "a.anim", data, animSize);
    // The NUL itself goes to neither file: with 10 bytes and the first NUL at index 4, the
    // animation gets 4 bytes and the sheet 10 - 4 - 1 = 5.
    if (split) write(dir + "sheet.xml", split + 1, size - animSize - 1);

    std::vector<std::string> names;
    AnimateFileChecker::check(
        "a.anim", nullptr, [](const std::string&) { return true; }, &names);
    CAnimateParser* parser = CAnimateParser::create();
    // Paired with the release below, so this function holds its own reference while it uses the
    // parser.
    parser->retain();
    parser->parseFile("a.anim");
    // The empty name makes the loop run at least once, even when the checker collected nothing.
    names.push_back("");
    for (const std::string& name : names) {
        parser->setAnimation(name);
        parser->setCurCell(0);
        parser->getDelayTiem();
        if (CAnimation* animation = parser->getAnimation())
            for (int i = 0; i < 8; ++i) animation->update(CAnimation::kTickInterval);
    }
    parser->setReverse();
    parser->setCellSpeed(0.5f);
    if (CAnimateParser* copy = parser->copyAnimate()) copy->setAnimation("none");
    parser->release();
    engine::clearShownMessageBoxes();
    // Draining on each run keeps autoreleased objects from piling up over the many runs in one
    // process.
    engine::AutoreleasePool::instance().drain();
    return 0;
}
