// What every soak program shares: the short (CI) and long modes, the resident set size, and the
// closing report. A soak runs its work in cycles; the first tenth is warm-up (caches, pools and
// allocator arenas reach their working size), and RSS growth is measured from there to the end.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace soak {

struct Mode {
    bool longRun = false;
    long cycles = 0;
};

// "--long" for the full run, "--cycles N" to choose; the short mode otherwise.
inline Mode parseMode(int argc, char** argv, long shortCycles, long longCycles) {
    Mode mode;
    mode.cycles = shortCycles;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--long") == 0) {
            mode.longRun = true;
            mode.cycles = longCycles;
        } else if (std::strcmp(argv[i], "--cycles") == 0 && i + 1 < argc) {
            mode.cycles = std::atol(argv[++i]);
        }
    }
    if (mode.cycles < 10) mode.cycles = 10;
    return mode;
}

// Resident set size in KB.
inline long rssKb() {
    long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Measures RSS after the warm-up and at the end, and prints the report line.
class Report {
public:
    Report(const char* name, long cycles) : m_name(name), m_cycles(cycles) {}
    long warmUpCycles() const { return m_cycles / 10; }
    void afterWarmUp() { m_start = rssKb(); }
    // Prints the result; the exit status: 0 when nothing failed (growth is reported, and
    // judged only in the long mode, where the goal is under 1 %).
    int finish(const Mode& mode, long failures, const std::string& detail) {
        const long end = rssKb();
        const double growth = m_start > 0 ? 100.0 * (end - m_start) / m_start : 0;
        std::printf(
            "soak %s: %ld cycles, %s; RSS after warm-up %ld KB, at the end %ld KB (%+.2f %%, goal < 1 "
            "%%)%s\n",
            m_name, m_cycles, detail.c_str(), m_start, end, growth, failures ? "; FAILED" : "");
        if (failures) return 1;
        return mode.longRun && growth >= 1.0 ? 2 : 0;
    }

private:
    const char* m_name;
    long m_cycles;
    long m_start = 0;
};

}  // namespace soak
