// Fuzzes the configuration file: the input is "config.xml" in the resource folder, loaded by the
// global client's record and by g_GameParameter the way start-up loads them. Every text field
// must stay a zero-terminated string inside its 80 bytes, whatever the file holds.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "GameClient/shell/CGameParameter.h"
#include "GameClient/shell/CGlobalClient.h"
#include "GameClient/shell/SGameParameter.h"
#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"

namespace {
std::string g_path;

void checkFields(const SGameParameter& p) {
    const char* fields[] = {p.szServerIP, p.versionUrl, p.resUrl,     p.versionApkUrl, p.apkUrl,
                            p.loginIp,    p.resDir,     p.apkVersion, p.resVersion};
    for (const char* field : fields)
        if (!std::memchr(field, 0, GAME_PARAMETER_TEXT_SIZE)) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogOutput([](engine::LogPriority, const char*, const char*) {});
    char dir[] = "/tmp/config_file_fuzz_XXXXXX";
    if (!mkdtemp(dir)) return 0;
    engine::FileUtils::instance().setDefaultResourceRootPath(dir);
    g_path = std::string(dir) + "/config.xml";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (g_path.empty()) return 0;
    std::FILE* file = std::fopen(g_path.c_str(), "wb");
    if (!file) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    g_GlobalClient.LoadParameter();
    checkFields(*g_GlobalClient.getParameter());
    g_GameParameter.LoadParameter();
    checkFields(g_GameParameter.GetParameter());
    return 0;
}
