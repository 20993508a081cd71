// Packet soak: packets (10^6 in the long mode) from a loopback server through the live connection,
// one delivered per frame to a script observer that checks every one arrived, in order, with its
// fields intact. The server keeps at most two thousand packets in flight, well inside the backlog limit.
// The resident set must not grow once warmed up; LeakSanitizer (sanitizer build) checks the exit.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "GameClient/binding/ClientBinding.h"
#include "GameClient/net/CClientSocketSink.h"
#include "GameClient/net/CSocketManager.h"
#include "GameClient/shell/CGlobalClient.h"
#include "SoakSupport.h"
#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "support/LoopbackServer.h"
#include "support/LuaRunner.h"

namespace {
// Packets 0x0301 numbered from `first`: length, identifier, a 32-bit number, its low byte again.
std::vector<uint8_t> numbered(long first, int count) {
    std::vector<uint8_t> out;
    out.reserve(count * 9);
    for (long n = first; n < first + count; ++n) {
        const uint8_t p[] = {0x00,
                             0x09,
                             0x03,
                             0x01,
                             static_cast<uint8_t>(n >> 24),
                             static_cast<uint8_t>(n >> 16),
                             static_cast<uint8_t>(n >> 8),
                             static_cast<uint8_t>(n),
                             static_cast<uint8_t>(n)};
        out.insert(out.end(), p, p + sizeof p);
    }
    return out;
}
}  // namespace

int main(int argc, char** argv) {
    const soak::Mode mode = soak::parseMode(argc, argv, 20000, 1000000);
    engine::setLogMinimumPriority(engine::LogPriority::Warn);
    engine::Director::instance().resetForTests();
    registerClientBinding();
    CSocketManager& manager = g_GlobalClient.m_SocketManager;
    LoopbackServer server;
    if (!manager.Create() || !g_ClientSocketSink.Create()) return 1;
    manager.SetClientSocketSink(&g_ClientSocketSink);
    {
        LuaRunner lua;
        if (!lua.run(R"(
            seen, bad = 0, 0
            NotificationCenter:instance():registerScriptObserver(g_GlobalClient:GetSocketManager(),
                function(object, name)
                    local a = g_dataArchive
                    local len, id, n, low = a:getTowByte(), a:getTowByte(), a:getInt(), a:getByte()
                    if len ~= 9 or id ~= 0x301 or n ~= seen or low ~= n % 256 then bad = bad + 1 end
                    seen = seen + 1
                end, "301")
        )") ||
            !manager.Connect("127.0.0.1", server.port()) || !server.waitForClients(1)) {
            std::fprintf(stderr, "packet_soak: no connection\n");
            return 1;
        }
        const int kChunk = 1000;
        soak::Report report("packets", mode.cycles);
        long sent = 0;
        long frames = 0;
        long lost = 0;
        // Paced by what the script has seen, not by the queue: bytes still in the kernel's buffers
        // are not queued yet, and a few megabytes of them would pass the backlog limit at once.
        for (long seen = 0; seen < mode.cycles; seen = static_cast<long>(lua.number("seen"))) {
            if (frames == report.warmUpCycles()) report.afterWarmUp();
            if (sent < mode.cycles && sent - seen < 2 * kChunk) {
                const int count = static_cast<int>(std::min<long>(kChunk, mode.cycles - sent));
                if (!server.send(numbered(sent, count))) break;
                sent += count;
            }
            engine::Director::instance().stepFrame(1.0f / 60.0f);
            ++frames;
            if (!manager.IsConnect() && manager.GetPendingPacketCount() == 0) break;  // dropped
            if (frames > 4 * mode.cycles + 100000) break;                             // stuck
        }
        const long seen = static_cast<long>(lua.number("seen"));
        const long bad = static_cast<long>(lua.number("bad"));
        lost = mode.cycles - seen;
        const long failures = bad + lost + (manager.IsConnect() ? 0 : 1);
        const int status =
            report.finish(mode, failures,
                          std::to_string(seen) + " delivered in " + std::to_string(frames) + " frames, " +
                              std::to_string(bad) + " wrong, " + std::to_string(lost) + " lost");
        lua.run(
            "NotificationCenter:instance():unregisterScriptObserver(g_GlobalClient:GetSocketManager(), "
            "'301')");
        manager.Close();
        engine::Director::instance().resetForTests();
        return status;
    }
}
