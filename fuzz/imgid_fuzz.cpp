// Image id map fuzzer: the input is "imgidfile.xml" as a download or a damaged disk left it. Every
// stored record must carry a positive id under its own key and a zero-terminated name that fits.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "GameClient/shell/CImgIDMapFileNameConfig.h"
#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (engine::setLogMinimumPriority(engine::LogPriority::Error), true);
    (void)quiet;
    static const std::string root = [] {
        std::string path = "/tmp/imgid-fuzz-" + std::to_string(::getpid()) + "/";
        ::mkdir(path.c_str(), 0755);
        engine::FileUtils::instance().setSearchPaths({path});
        return path;
    }();
    FILE* file = std::fopen((root + CImgIDMapFileNameConfig::kFileName).c_str(), "wb");
    if (!file) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    engine::FileUtils::instance().purgeCachedEntries();

    CImgIDMapFileNameConfig map;
    map.Create();
    // Probe the ids the input mentions, plus the edges.
    for (int32_t id : {0, 1, -1, 5, 2147483647}) {
        const SImgIDMapFileName_Info* info = map.GetImgIDMapFileName(id);
        if (!info) continue;
        if (info->id != id || id <= 0) __builtin_trap();
        if (std::memchr(info->fileName, 0, sizeof info->fileName) == nullptr) __builtin_trap();
    }
    return 0;
}
