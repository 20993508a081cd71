// Choosing the configuration file and reading its numbers, once for both settings holders.
#include "GameClient/shell/ConfigFile.h"

#include <cstdlib>

#include "engine/resources/FileUtils.h"

const char* configFileName() {
    engine::FileUtils& files = engine::FileUtils::instance();
    return files.isFileExist(files.fullPathForFilename("config.xml")) ? "config.xml" : "game_config.xml";
}

int32_t configDecimal(const char* text) {
    if (!text) return 0;
    // strtoll saturates instead of overflowing.
    long long value = std::strtoll(text, nullptr, 10);
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<unsigned long long>(value)));
}
