// Update state fuzzer: the input is the state file "quilRes.xml" as a previous run (or a damaged
// disk) left it, then the version comparison over its text. Every lookup must give a clean value.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "GameClient/shell/SGameParameter.h"
#include "GameClient/update/CUpdateState.h"
#include "engine/base/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (engine::setLogMinimumPriority(engine::LogPriority::Error), true);
    (void)quiet;
    static const std::string root = [] {
        std::string path = "/tmp/state-fuzz-" + std::to_string(::getpid()) + "/";
        ::mkdir(path.c_str(), 0755);
        return path;
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);
    FILE* file = std::fopen((root + CUpdateState::kStateFileName).c_str(), "wb");
    if (!file) return 0;
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);

    static SGameParameter config;
    CUpdateState state(&config);
    state.setRootPath(root);
    state.loadStateFile();
    const std::string name = state.getDonwnedFileName();
    state.m_packageUrl = name;
    const std::string range = state.getStrLen();
    if (range.empty() || range.back() != '-') __builtin_trap();
    volatile int32_t generation = state.getSaveZipState();
    (void)generation;

    const size_t colon = text.find(':');
    const std::string a = text.substr(0, colon);
    const std::string b = colon == std::string::npos ? std::string() : text.substr(colon + 1);
    // Never both newer than each other.
    if (CUpdateState::compareVersion2(a, b) && CUpdateState::compareVersion2(b, a)) __builtin_trap();
    return 0;
}
