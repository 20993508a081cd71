// Stream reassembly fuzzer: the input is a byte stream plus its chunking (the first byte of each
// record is a chunk length), fed to OnRecv; every completed packet is then handed over. Nothing may
// touch memory outside a buffer, whatever the length words and cut points.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "GameClient/net/CClientSocketSink.h"
#include "GameClient/net/CSocketManager.h"
#include "engine/base/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (engine::setLogMinimumPriority(engine::LogPriority::Error), true);
    (void)quiet;
    CSocketManager manager;
    manager.SetClientSocketSink(&g_ClientSocketSink);
    size_t at = 0;
    while (at < size) {
        size_t chunk = 1 + data[at] % 64;
        ++at;
        if (chunk > size - at) chunk = size - at;
        std::vector<char> copy(data + at, data + at + chunk);  // exact-size heap copy: overreads show
        if (!copy.empty()) manager.OnRecv(copy.data(), static_cast<int>(copy.size()));
        at += chunk;
    }
    while (manager.GetPendingPacketCount() > 0) manager.update(0);
    return 0;
}
