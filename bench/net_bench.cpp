// Net benchmarks, each beside a peer measured in the same run:
//  * packets per second that the receive thread cuts, queues and (with the manager) frees over
//    loopback (64-byte and 4 KB packets), beside a bare recv loop reading the same bytes over the
//    same kind of socket;
//  * typed archive writes and reads per second, beside the fair floor of the same work: one
//    bounds-checked call per field with the type named at run time (writeBuffer's contract), and
//    beside an inlined loop with compile-time types and no bounds check, which the archive cannot
//    be and which stays only to show what the checks cost.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "GameClient/net/CClientSocketSink.h"
#include "GameClient/net/CDataArchive.h"
#include "GameClient/net/CSocketManager.h"
#include "engine/base/Log.h"

namespace {
const int kPackets = 20000;

// A listening loopback socket on an ephemeral port.
int listenLoopback(int* port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    listen(fd, 4);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    *port = ntohs(addr.sin_port);
    return fd;
}

std::vector<char> stream(int packetSize, int count) {
    std::vector<char> out;
    out.reserve(static_cast<size_t>(packetSize) * count);
    for (int i = 0; i < count; ++i) {
        out.push_back(static_cast<char>(packetSize >> 8));
        out.push_back(static_cast<char>(packetSize & 0xFF));
        out.push_back(0x12);
        out.push_back(0x34);
        out.insert(out.end(), packetSize - 4, static_cast<char>(i));
    }
    return out;
}

void sendAll(int fd, const std::vector<char>& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += n;
    }
}

void BM_ReceiveThreadCutsAndQueues(benchmark::State& state) {
    engine::setLogMinimumPriority(engine::LogPriority::Warn);
    int packetSize = static_cast<int>(state.range(0));
    int count = packetSize >= 4096 ? kPackets / 4 : kPackets;
    std::vector<char> bytes = stream(packetSize, count);
    int port = 0;
    int listener = listenLoopback(&port);
    for (auto _ : state) {
        state.PauseTiming();
        auto manager = std::make_unique<CSocketManager>();
        manager->SetClientSocketSink(&g_ClientSocketSink);
        // Nothing is delivered while the stream arrives: the whole of it must fit the backlog.
        manager->SetBacklogLimit(2 * static_cast<int64_t>(bytes.size()) + (1 << 20));
        state.ResumeTiming();
        std::thread server([&] {
            int peer = accept(listener, nullptr, nullptr);
            sendAll(peer, bytes);
            close(peer);
        });
        manager->Connect("127.0.0.1", port);
        // Polled gently: a spinning poll would fight the receive thread for the list's mutex.
        while (manager->GetPendingPacketCount() < count)
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        server.join();
        manager->Close();
        manager.reset();  // frees the queued packets: part of the work
    }
    close(listener);
    state.SetItemsProcessed(state.iterations() * count);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_ReceiveThreadCutsAndQueues)->Arg(64)->Arg(4096)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_BareRecvLoop(benchmark::State& state) {
    int packetSize = static_cast<int>(state.range(0));
    int count = packetSize >= 4096 ? kPackets / 4 : kPackets;
    std::vector<char> bytes = stream(packetSize, count);
    int port = 0;
    int listener = listenLoopback(&port);
    std::vector<char> buffer(64004);
    for (auto _ : state) {
        std::thread server([&] {
            int peer = accept(listener, nullptr, nullptr);
            sendAll(peer, bytes);
            close(peer);
        });
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<uint16_t>(port));
        connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        size_t got = 0;
        while (got < bytes.size()) {
            ssize_t n = recv(fd, buffer.data(), buffer.size(), 0);
            if (n <= 0) break;
            got += n;
        }
        benchmark::DoNotOptimize(got);
        close(fd);
        server.join();
    }
    close(listener);
    state.SetItemsProcessed(state.iterations() * count);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_BareRecvLoop)->Arg(64)->Arg(4096)->UseRealTime()->Unit(benchmark::kMillisecond);

// One message of 16 fields: 4 ints, 4 two-byte values, 4 floats, 4 doubles.
const int kFieldBytes = 4 * 4 + 4 * 2 + 4 * 4 + 4 * 8;

void BM_ArchiveTypedWriteRead(benchmark::State& state) {
    engine::setLogMinimumPriority(engine::LogPriority::Warn);
    CDataArchive archive(kFieldBytes);
    int64_t sum = 0;
    for (auto _ : state) {
        archive.SeekTo(0);
        for (int i = 0; i < 4; ++i) {
            int32_t v = i * 1000;
            archive.writeBuffer(&v, "int", 4);
        }
        for (int i = 0; i < 4; ++i) {
            uint16_t v = static_cast<uint16_t>(i);
            archive.writeBuffer(&v, "WORD", 2);
        }
        for (int i = 0; i < 4; ++i) {
            float f = static_cast<float>(i);
            archive.writeFloat(&f);
        }
        for (int i = 0; i < 4; ++i) archive.writeDouble(i * 0.5);
        archive.SeekTo(0);
        for (int i = 0; i < 4; ++i) sum += archive.getInt();
        for (int i = 0; i < 4; ++i) sum += archive.getTowByte();
        for (int i = 0; i < 4; ++i) sum += static_cast<int64_t>(archive.getFloat());
        for (int i = 0; i < 4; ++i) sum += static_cast<int64_t>(archive.getDouble());
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 32);  // 16 writes + 16 reads
}
BENCHMARK(BM_ArchiveTypedWriteRead);

// The fair floor: an archive reduced to what the contract needs, each field one out-of-line call
// with a bounds check, the type of writeBuffer named by a string compared at run time.
struct FloorArchive {
    unsigned char* data;
    int pos;
    int size;
};

template <typename U>
U swapped(U v) {
    if (sizeof v == 2) return static_cast<U>(__builtin_bswap16(static_cast<uint16_t>(v)));
    if (sizeof v == 4) return static_cast<U>(__builtin_bswap32(static_cast<uint32_t>(v)));
    return static_cast<U>(__builtin_bswap64(static_cast<uint64_t>(v)));
}

template <typename U>
__attribute__((noinline)) bool floorPut(FloorArchive* a, U bits) {
    if (a->pos < 0 || static_cast<int>(sizeof bits) > a->size - a->pos) return false;
    bits = swapped(bits);
    std::memcpy(a->data + a->pos, &bits, sizeof bits);
    a->pos += static_cast<int>(sizeof bits);
    return true;
}

template <typename U>
__attribute__((noinline)) U floorGet(FloorArchive* a) {
    U bits = 0;
    if (a->pos < 0 || static_cast<int>(sizeof bits) > a->size - a->pos) return 0;
    std::memcpy(&bits, a->data + a->pos, sizeof bits);
    a->pos += static_cast<int>(sizeof bits);
    return swapped(bits);
}

__attribute__((noinline)) bool floorWriteBuffer(FloorArchive* a, const void* src, const char* type, int len) {
    if (len < 0 || a->pos < 0 || len > a->size - a->pos) return false;
    unsigned char* dst = a->data + a->pos;
    if (len == 4 && !std::strcmp(type, "int")) {
        uint32_t v;
        std::memcpy(&v, src, 4);
        v = __builtin_bswap32(v);
        std::memcpy(dst, &v, 4);
    } else if (len == 2 && !std::strcmp(type, "WORD")) {
        uint16_t v;
        std::memcpy(&v, src, 2);
        v = __builtin_bswap16(v);
        std::memcpy(dst, &v, 2);
    } else {
        std::memcpy(dst, src, len);
    }
    a->pos += len;
    return true;
}

void BM_FairFloorCheckedCalls(benchmark::State& state) {
    unsigned char buffer[kFieldBytes];
    FloorArchive a{buffer, 0, kFieldBytes};
    int64_t sum = 0;
    const char* volatile intType = "int";  // named at run time, as a script or caller names it
    const char* volatile wordType = "WORD";
    for (auto _ : state) {
        a.pos = 0;
        for (int i = 0; i < 4; ++i) {
            int32_t v = i * 1000;
            floorWriteBuffer(&a, &v, intType, 4);
        }
        for (int i = 0; i < 4; ++i) {
            uint16_t v = static_cast<uint16_t>(i);
            floorWriteBuffer(&a, &v, wordType, 2);
        }
        for (int i = 0; i < 4; ++i) {
            float f = static_cast<float>(i);
            uint32_t bits;
            std::memcpy(&bits, &f, 4);
            floorPut(&a, bits);
        }
        for (int i = 0; i < 4; ++i) {
            double d = i * 0.5;
            uint64_t bits;
            std::memcpy(&bits, &d, 8);
            floorPut(&a, bits);
        }
        a.pos = 0;
        for (int i = 0; i < 4; ++i) sum += static_cast<int32_t>(floorGet<uint32_t>(&a));
        for (int i = 0; i < 4; ++i) sum += static_cast<int16_t>(floorGet<uint16_t>(&a));
        for (int i = 0; i < 4; ++i) {
            uint32_t bits = floorGet<uint32_t>(&a);
            float f;
            std::memcpy(&f, &bits, 4);
            sum += static_cast<int64_t>(f);
        }
        for (int i = 0; i < 4; ++i) {
            uint64_t bits = floorGet<uint64_t>(&a);
            double d;
            std::memcpy(&d, &bits, 8);
            sum += static_cast<int64_t>(d);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 32);
}
BENCHMARK(BM_FairFloorCheckedCalls);

// Not a limit the archive can reach (no bounds check, types fixed when compiling, all inlined).
void BM_InlinedUncheckedLoop(benchmark::State& state) {
    unsigned char buffer[kFieldBytes];
    int64_t sum = 0;
    volatile int seed = 1;  // keeps the values out of the compiler's reach, as the archive's are
    for (auto _ : state) {
        const int base = seed;
        unsigned char* p = buffer;
        for (int i = 0; i < 4; ++i, p += 4) {
            uint32_t v = __builtin_bswap32(static_cast<uint32_t>((i + base) * 1000));
            std::memcpy(p, &v, 4);
        }
        for (int i = 0; i < 4; ++i, p += 2) {
            uint16_t v = __builtin_bswap16(static_cast<uint16_t>(i + base));
            std::memcpy(p, &v, 2);
        }
        for (int i = 0; i < 4; ++i, p += 4) {
            float f = static_cast<float>(i + base);
            uint32_t v;
            std::memcpy(&v, &f, 4);
            v = __builtin_bswap32(v);
            std::memcpy(p, &v, 4);
        }
        for (int i = 0; i < 4; ++i, p += 8) {
            double d = (i + base) * 0.5;
            uint64_t v;
            std::memcpy(&v, &d, 8);
            v = __builtin_bswap64(v);
            std::memcpy(p, &v, 8);
        }
        benchmark::ClobberMemory();
        p = buffer;
        for (int i = 0; i < 4; ++i, p += 4) {
            uint32_t v;
            std::memcpy(&v, p, 4);
            sum += static_cast<int32_t>(__builtin_bswap32(v));
        }
        for (int i = 0; i < 4; ++i, p += 2) {
            uint16_t v;
            std::memcpy(&v, p, 2);
            sum += static_cast<int16_t>(__builtin_bswap16(v));
        }
        for (int i = 0; i < 4; ++i, p += 4) {
            uint32_t v;
            std::memcpy(&v, p, 4);
            v = __builtin_bswap32(v);
            float f;
            std::memcpy(&f, &v, 4);
            sum += static_cast<int64_t>(f);
        }
        for (int i = 0; i < 4; ++i, p += 8) {
            uint64_t v;
            std::memcpy(&v, p, 8);
            v = __builtin_bswap64(v);
            double d;
            std::memcpy(&d, &v, 8);
            sum += static_cast<int64_t>(d);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 32);
}
BENCHMARK(BM_InlinedUncheckedLoop);
}  // namespace

BENCHMARK_MAIN();
