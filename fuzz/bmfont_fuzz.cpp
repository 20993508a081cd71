// Fuzzes the AngelCode BMFont text parser: any bytes must give a clean refusal or a configuration
// whose numbers stay within the parser's limits.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/scene/BMFontConfiguration.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (engine::setLogOutput([](engine::LogPriority, const char*, const char*) {}), true);
    (void)quiet;
    std::string text(reinterpret_cast<const char*>(data), size);
    engine::BMFontConfiguration* config =
        engine::BMFontConfiguration::createWithText(text, "/fonts/", "fuzz.fnt");
    if (config) {
        if (config->getLineHeight() <= 0 || config->charCount() > engine::BMFontConfiguration::kMaxChars)
            __builtin_trap();
        (void)config->kerning('A', 'V');
        (void)config->findChar('A');
    }
    engine::AutoreleasePool::instance().drain();
    return 0;
}
