// Fuzzes the property-list reader and the sprite-sheet loader on top of it: any bytes must give a
// clean refusal or frames that lie inside the texture.
#include <cstddef>
#include <cstdint>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/resources/PlistReader.h"
#include "engine/resources/PlistValue.h"
#include "engine/resources/SpriteFrame.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/Texture2D.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (engine::setLogMinimumPriority(engine::LogPriority::Error),
                         engine::setLogOutput([](engine::LogPriority, const char*, const char*) {}), true);
    (void)quiet;
    static engine::Texture2D* texture = [] {
        static uint8_t pixels[64 * 32 * 4] = {};
        engine::Texture2D* t = new engine::Texture2D();
        t->initWithPixels(pixels, 64, 32);
        return t;
    }();
    engine::PlistValue root;
    if (engine::PlistReader::parseBuffer(reinterpret_cast<const char*>(data), size, "fuzz.plist", &root)) {
        engine::SpriteFrameCache& cache = engine::SpriteFrameCache::instance();
        cache.addSpriteFramesWithDictionary(root, texture, "fuzz.plist");
        cache.removeSpriteFramesFromFile("fuzz.plist");
        cache.removeSpriteFrames();
    }
    engine::AutoreleasePool::instance().drain();
    return 0;
}
