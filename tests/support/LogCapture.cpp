// Log capture: the engine log sink swapped for a recording one while the object lives.
#include "support/LogCapture.h"

#include <mutex>

namespace {
std::mutex s_linesMutex;  // lines may be logged from the receive or Java threads
std::vector<CapturedLine> s_lines;
}  // namespace

LogCapture::LogCapture() {
    clear();
    engine::setLogCapture([](engine::LogPriority p, const char* tag, const char* text) {
        std::lock_guard<std::mutex> lock(s_linesMutex);
        s_lines.push_back({p, tag, text});
    });
}

LogCapture::~LogCapture() {
    engine::setLogCapture(nullptr);
}

std::vector<CapturedLine> LogCapture::lines() const {
    std::lock_guard<std::mutex> lock(s_linesMutex);
    return s_lines;
}

bool LogCapture::contains(const std::string& fragment) const {
    return count(fragment) > 0;
}

int LogCapture::count(const std::string& fragment) const {
    std::lock_guard<std::mutex> lock(s_linesMutex);
    int n = 0;
    for (const auto& line : s_lines) n += line.text.find(fragment) != std::string::npos;
    return n;
}

void LogCapture::clear() {
    std::lock_guard<std::mutex> lock(s_linesMutex);
    s_lines.clear();
}
