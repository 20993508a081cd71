// packetview: prints a packet recording (gameclient --record) as a table: line, frame, seconds,
// direction, identifier (hex, as the scripts' notification is named, and decimal), length and the
// first bytes. Problems of the file go to standard error as FILE:LINE: reason.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "GameClient/devtools/PacketRecording.h"

int main(int argc, char** argv) {
    std::string path;
    int shown = 16;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--bytes" && i + 1 < argc) {
            shown = std::atoi(argv[++i]);
            if (shown < 0 || shown > 64002) shown = 16;
        } else if (arg == "--help" || arg == "-h") {
            std::puts(
                "Usage: packetview FILE [--bytes N]\nPrints a packet recording as a table (N first bytes, "
                "default 16).");
            return 0;
        } else if (path.empty()) {
            path = arg;
        } else {
            std::fprintf(stderr, "packetview: unexpected argument \"%s\"\n", arg.c_str());
            return 2;
        }
    }
    if (path.empty()) {
        std::fputs("packetview: no recording named (packetview FILE)\n", stderr);
        return 2;
    }
    std::vector<PacketRecording::Entry> entries;
    std::vector<std::string> problems;
    std::string error;
    if (!PacketRecording::Load(path, &entries, &problems, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    for (const std::string& problem : problems) std::fprintf(stderr, "%s\n", problem.c_str());
    std::printf("%6s %8s %9s %-3s %8s %6s %6s  %s\n", "line", "frame", "seconds", "dir", "id", "", "length",
                "first bytes");
    for (const PacketRecording::Entry& e : entries) {
        int id = e.Id();
        // The scripts see the identifier sign-extended ("%x" of a signed 16-bit value).
        char name[16];
        std::snprintf(name, sizeof name, "%x", static_cast<unsigned>(static_cast<int16_t>(id)));
        std::string bytes;
        for (size_t i = 0; i < e.bytes.size() && i < static_cast<size_t>(shown); ++i) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%02x ", static_cast<unsigned char>(e.bytes[i]));
            bytes += hex;
        }
        if (e.bytes.size() > static_cast<size_t>(shown)) bytes += "...";
        std::printf("%6d %8lld %9.3f %-3s %8s %6d %6zu  %s\n", e.line, static_cast<long long>(e.frame),
                    e.time, e.incoming ? "in" : "out", name, id, e.bytes.size(), bytes.c_str());
    }
    return problems.empty() ? 0 : 1;
}
