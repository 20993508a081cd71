// Captures the engine log for the lifetime of the object, so a test can assert on what was logged.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Log.h"

struct CapturedLine {
    engine::LogPriority priority;
    std::string tag;
    std::string text;
};

class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<CapturedLine> lines() const;
    // True when some captured line's text contains `fragment`.
    bool contains(const std::string& fragment) const;
    // Number of captured lines whose text contains `fragment`.
    int count(const std::string& fragment) const;
    void clear();
};
