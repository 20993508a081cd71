// Fuzzes the plist animation path: the SAX delegate on any bytes, then the packer loading the same
// bytes as a file (frame lists it names included) and freeing them again.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "GameClient/anim/AnimatePacker.h"
#include "GameClient/anim/AnimateSaxDelegator.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/resources/AnimationCache.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/SAXParser.h"
#include "engine/resources/SpriteFrameCache.h"

// Sends the same bytes down two routes: from memory through a SAX parser into a delegate, then
// from a file through the packer singleton. The delegate's records tie the two together, since
// their names are what the packer is asked for after loading. The packer and the caches outlive a
// run, so each run ends by freeing the path and emptying them.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (engine::setLogMinimumPriority(engine::LogPriority::Error),
                         engine::setLogOutput([](engine::LogPriority, const char*, const char*) {}), true);
    (void)quiet;
    static const std::string dir = [] {
        char pattern[] = "/tmp/anim_plist_fuzz_XXXXXX";
        const char* made = mkdtemp(pattern);
        return std::string(made ? made : "/tmp") + "/";
    }();
    engine::SAXParser parser;
    AnimateSaxDelegator delegator;
    parser.init("UTF-8");
    parser.setDelegator(&delegator);
    parser.parseBuffer(reinterpret_cast<const char*>(data), size);

    const std::string path = dir + "anim.xml";
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    AnimatePacker* packer = Singleton<AnimatePacker>::getInstance();
    packer->loadAnimations(path);
    // An input that yields no records skips the lookups, but loading and freeing still run.
    for (const Animate& record : delegator.m_animates) {
        packer->getSequence(record.name);
        packer->getAnimate(record.name);
    }
    packer->freeAnimations(path);
    engine::AnimationCache::instance().removeAll();
    engine::SpriteFrameCache::instance().removeSpriteFrames();
    // Drained after the caches are emptied, so objects that only the pool still holds go before
    // the next run.
    engine::AutoreleasePool::instance().drain();
    return 0;
}
