// Stream cutting fuzzer. The input is a byte stream plus its chunking (the first byte of each
// record is a chunk length). The stream goes through the cutter the way the receive thread uses it
// (whole reads, packets above the largest size skipped) and, chunk by chunk, through the stream
// reassembly (OnRecv). Nothing may touch memory outside a buffer, every cut must stay inside the
// bytes it was given, and both paths must accept the same number of packets.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "GameClient/net/CClientSocketSink.h"
#include "GameClient/net/CSocketManager.h"
#include "GameClient/net/PacketCut.h"
#include "engine/base/Log.h"

namespace {
// Packets the receive thread would queue from `stream` read whole.
int cutLikeTheReceiveThread(const std::vector<char>& stream) {
    int accepted = 0;
    size_t at = 0;
    while (at < stream.size()) {
        int left = static_cast<int>(stream.size() - at);
        PacketCut cut = CutPacket(stream.data() + at, left);
        if (cut.span < 2) __builtin_trap();
        if (cut.status == PacketCut::kNeedMore) {
            if (cut.span <= left) __builtin_trap();
            break;
        }
        if (cut.status == PacketCut::kPacket) {
            if (cut.span > left || cut.length > kLargestPacket) __builtin_trap();
            if (cut.length > 2) ++accepted;
        }
        at += static_cast<size_t>(cut.span);  // a packet too large is skipped whole
    }
    return accepted;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (engine::setLogMinimumPriority(engine::LogPriority::Error), true);
    (void)quiet;
    CSocketManager manager;
    manager.SetClientSocketSink(&g_ClientSocketSink);
    std::vector<char> stream;
    size_t at = 0;
    while (at < size) {
        size_t chunk = 1 + data[at] % 64;
        ++at;
        if (chunk > size - at) chunk = size - at;
        std::vector<char> copy(data + at, data + at + chunk);  // exact-size heap copy: overreads show
        if (!copy.empty()) manager.OnRecv(copy.data(), static_cast<int>(copy.size()));
        stream.insert(stream.end(), copy.begin(), copy.end());
        at += chunk;
    }
    stream.shrink_to_fit();
    if (cutLikeTheReceiveThread(stream) != manager.GetPendingPacketCount()) __builtin_trap();
    while (manager.GetPendingPacketCount() > 0) manager.update(0);
    return 0;
}
