// Analytics fuzzer: the input is a script's custom-event text and report texts. The items must
// rebuild the text, and every report line must be one line of valid UTF-8 with no raw control byte.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "GameClient/sdk/CMyTalkingData.h"
#include "GameClient/sdk/talkingdata/TDReportLog.h"
#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"

namespace {
bool validUtf8WithoutControls(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x20 || c == 0x7F) return false;
        size_t n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (engine::setLogMinimumPriority(engine::LogPriority::Error), true);
    (void)quiet;
    static const std::string root = [] {
        std::string path = "/tmp/analytics-fuzz-" + std::to_string(::getpid()) + "/";
        ::mkdir(path.c_str(), 0755);
        engine::FileUtils::instance().setWritablePath(path);
        return path;
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);

    // Joining the items with commas gives the text back, less a closing comma, when it had any.
    std::vector<std::string> items = CMyTalkingData::splitEventText(text);
    if (text.find(',') == std::string::npos) {
        if (!items.empty()) __builtin_trap();
    } else {
        std::string joined;
        for (size_t i = 0; i < items.size(); ++i) joined += (i ? "," : "") + items[i];
        if (joined != text && joined + "," != text) __builtin_trap();
    }

    std::remove(TDReportLog::path().c_str());
    CMyTalkingData wrapper(text.c_str());
    wrapper.setAccountName(text.c_str());
    wrapper.onEvent(text.c_str(), text.c_str());
    std::ifstream in(TDReportLog::path(), std::ios::binary);
    for (std::string line; std::getline(in, line);)
        if (!validUtf8WithoutControls(line)) __builtin_trap();
    return 0;
}
