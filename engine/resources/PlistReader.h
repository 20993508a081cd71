// Reads XML property lists (the format sprite-sheet packers write) into PlistValue trees, with
// TinyXML. Malformed XML, an unknown element or nesting deeper than kMaxDepth gives false and one
// log line naming the file.
#pragma once

#include <cstddef>
#include <string>

#include "engine/resources/PlistValue.h"

namespace engine {

class PlistReader {
public:
    static constexpr int kMaxDepth = 64;

    // Parses a whole document held in memory. `nameForLog` names it in the log line.
    static bool parseBuffer(const char* data, size_t size, const std::string& nameForLog, PlistValue* out);
    // Reads and parses a file (a full path). False + one log line when it is missing or malformed.
    static bool parseFile(const std::string& fullPath, PlistValue* out);
};

}  // namespace engine
