// The whole of a file as bytes in a string; empty when it does not open. Header-only: programs
// outside the suites (benchmarks) build single support files without the support library.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace testing_files {
inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}
}  // namespace testing_files
