// Fuzzes `gameclient --check-layout FILE`: the input is the layout file as it lies on disk, read
// and checked whole, every problem printed. The checker must finish with a count and an exit
// status that agree, whatever the file holds.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "GameClient/shell/ClientSubsystems.h"
#include "GameClient/ui/LayoutChecker.h"
#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/resources/FileUtils.h"

namespace {
std::string g_path;
std::FILE* g_out = nullptr;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogOutput([](engine::LogPriority, const char*, const char*) {});
    char dir[] = "/tmp/check_layout_fuzz_XXXXXX";
    if (!mkdtemp(dir)) return 0;
    engine::FileUtils::instance().setDefaultResourceRootPath(dir);
    engine::Director::instance().resetForTests(1280, 720, 1280, 720);
    registerClientSubsystems();
    g_path = std::string(dir) + "/window.xml";
    g_out = std::fopen("/dev/null", "w");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!g_out) return 0;
    std::FILE* file = std::fopen(g_path.c_str(), "wb");
    if (!file) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    const int problems = LayoutChecker::checkFile(g_path.c_str(), g_out);
    if (problems < 0) __builtin_trap();
    const int status = checkLayoutFile(g_path.c_str(), g_out);
    if (status != (problems > 0 ? 1 : 0)) __builtin_trap();
    return 0;
}
