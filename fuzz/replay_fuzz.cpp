// Fuzzes the packet recordings `gameclient --replay FILE` reads: the input is the file as a bug
// report brings it (hand edits, a cut-off last line, another version). Loading must give entries
// whose fields agree with their packets or a clean refusal, and every entry that loads must come
// back the same through its own line.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "GameClient/devtools/PacketRecording.h"
#include "engine/base/Log.h"

namespace {
std::string g_path;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogOutput([](engine::LogPriority, const char*, const char*) {});
    g_path = "/tmp/replay_fuzz_" + std::to_string(::getpid()) + ".jsonl";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(g_path.c_str(), "wb");
    if (!file) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    std::vector<PacketRecording::Entry> entries;
    std::vector<std::string> problems;
    std::string error;
    if (!PacketRecording::Load(g_path, &entries, &problems, &error)) {
        if (!entries.empty() || error.empty()) __builtin_trap();
        return 0;
    }
    for (const PacketRecording::Entry& entry : entries) {
        const std::string& b = entry.bytes;
        if (b.size() < 3 || b.size() > 64002) __builtin_trap();
        if ((static_cast<unsigned char>(b[0]) << 8 | static_cast<unsigned char>(b[1])) !=
            static_cast<int>(b.size()))
            __builtin_trap();
        PacketRecording::Entry again;
        std::string why;
        if (!PacketRecording::ParseEntry(PacketRecording::EntryLine(entry), &again, &why)) __builtin_trap();
        if (again.bytes != b || again.incoming != entry.incoming || again.frame != entry.frame)
            __builtin_trap();
    }
    return 0;
}
