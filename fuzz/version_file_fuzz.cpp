// Fuzzes the version file as the update server sends it: the last line is taken, split into the
// package and resource versions at the colon, and compared with the versions the phone holds.
// The last line must be a suffix of the text without a line feed, and no two versions may each be
// newer than the other or newer than themselves.
#include <cstddef>
#include <cstdint>
#include <string>

#include "GameClient/update/CUpdateState.h"
#include "GameClient/update/CVersionFile.h"
#include "engine/base/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogOutput([](engine::LogPriority, const char*, const char*) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string line = CVersionFile::lastLine(text);
    if (line.size() > text.size() || text.compare(text.size() - line.size(), line.size(), line) != 0)
        __builtin_trap();
    if (line.find('\n') != std::string::npos) __builtin_trap();

    const size_t colon = line.find(':');
    const std::string package = line.substr(0, colon);
    const std::string resources = colon == std::string::npos ? package : line.substr(colon + 1);
    // The held versions: plain ones and the one before the line feed, if any.
    const std::string held[] = {"1.0.0", "0", "", text.substr(0, text.size() - line.size())};
    for (const std::string& version : {package, resources}) {
        if (CUpdateState::compareVersion2(version, version)) __builtin_trap();
        for (const std::string& mine : held)
            if (CUpdateState::compareVersion2(version, mine) && CUpdateState::compareVersion2(mine, version))
                __builtin_trap();
    }
    return 0;
}
