// The one game-server connection: connect, framed sends on the main thread, a receive thread that
// cuts the stream into packets and queues them, and a per-frame hand-over that delivers the oldest
// packet to the scripts as a notification named after its identifier ("%x"), with the packet in
// g_dataArchive for the length of the post. Wire format: 16-bit big-endian total length (counting
// itself), then the body, identifier first.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "GameClient/net/ISocketManager.h"
#include "GameClient/net/ODSocket.h"
#include "GameClient/net/PacketCut.h"

class CNetData;
class IClientSocketSink;
class IPacketTap;
namespace engine {
class Scheduler;
}

class CSocketManager : public ISocketManager {
public:
    // Size of the framing buffer of one outgoing packet (body up to kSendArchiveSize - 2 bytes).
    static const int kSendArchiveSize = 5120;
    // Size of the receive thread's packet buffer.
    static const int kRecvBufferSize = 64004;
    // Default limit of the bytes the queue of received packets may hold (see SetBacklogLimit):
    // far above any burst the game sends, and at one delivery a frame already minutes of backlog.
    static constexpr int64_t kDefaultBacklogLimit = 8 * 1024 * 1024;
    // Smallest limit: a few packets of the largest size always fit.
    static constexpr int64_t kMinimumBacklogLimit = 4 * kRecvBufferSize;
    // A queue this deep (one second of deliveries) counts as a backlog and is logged...
    static constexpr int kBacklogLogDepth = 60;
    // ...at most once in this many milliseconds.
    static constexpr int64_t kBacklogLogIntervalMs = 10000;

    CSocketManager();
    // Removes the per-frame schedule, stops a running receive thread (shutting its socket down
    // first) and deletes every queued packet.
    ~CSocketManager() override;

    // Opens a new stream socket (a previous one is shut down, its receive thread joined and its
    // descriptor closed) and (re)schedules the per-frame step on the director's scheduler.
    // Connect opens a fresh socket by itself when the current one has been used.
    bool Create() override;
    // Connects; on success sets the flag, tells the sink and starts the receive thread. On failure
    // clears the flag and tells the sink.
    bool Connect(const char* host, int port) override;
    // Sends 16-bit length + body. Nothing is sent while not connected, or when the body does not
    // fit the framing buffer (logged). A failed send posts "sendError" (object: this).
    void SendData(const char* buf, int len) override;
    // Shuts the connection down and waits for the receive thread to leave.
    void Close() override;
    bool IsConnect() override { return m_bConnected.load() != 0; }

    // The per-frame hand-over (frame time ignored): delivers at most one queued packet.
    void update(float dt) override;
    // Sets the sink that gets connect events; a null sink is ignored. Until a sink is set nothing
    // is queued or delivered.
    void SetClientSocketSink(IClientSocketSink* sink);
    IClientSocketSink* GetClientSocketSink() const { return m_pClientSocketSink.load(); }
    // Stream reassembly: accepts the byte stream in chunks of any size and queues each completed
    // packet. Packets with a length word of 2 or less, or above MAX_RECVBUF_LEN + 2, are logged
    // and skipped; the stream stays in step.
    void OnRecv(char* data, int len);
    // Number of packets waiting for delivery (any thread).
    int GetPendingPacketCount();
    // The developer tools' packet listener (not owned; null = none). Main thread.
    void SetPacketTap(IPacketTap* tap) { m_pPacketTap = tap; }
    // Bytes the waiting packets hold: their lengths plus the bookkeeping of each (any thread).
    int64_t GetBacklogBytes();
    // The limit of GetBacklogBytes(): a read that would pass it closes the connection as broken
    // (logged; the packets queued before stay and are delivered). Values at or below 0 give the
    // default, values below the minimum the minimum. Set from "recvBacklogBytes" in config.xml.
    void SetBacklogLimit(int64_t bytes);
    int64_t GetBacklogLimit() const { return m_iBacklogLimit.load(); }
    // Test hook: the clock (milliseconds) that dates arrivals; null restores the steady clock.
    void SetClockForTests(int64_t (*now)()) { m_pfnNow.store(now); }
    // The current socket descriptor (-1 when none); main thread.
    int GetDescriptor() const { return m_Socket; }

    // One complete packet of `len` bytes: queued when a sink is set. False (logged, dropped) for
    // packets of 2 bytes or fewer or above the largest accepted size. Any thread.
    bool __ProcFullPackage(const char* buf, unsigned short len);

private:
    // The receive thread's loop over descriptor `fd`.
    void __ReceiveLoop(int fd, unsigned serial);
    // Checks one complete packet like __ProcFullPackage (logging a refusal).
    static bool __CheckPacket(const char* buf, int len);
    // Moves `batch` (oldest first, `bytes` packet bytes in all) to the shared list under one
    // lock, the newest to the front. When the list would pass the backlog limit nothing is moved,
    // the batch is freed and the result is false (logged).
    bool __Enqueue(std::vector<CNetData*>* batch, int bytes);
    int64_t __Now() const;
    // Grows the reassembly buffer to hold `bytes` (plus a zero byte), keeping what it holds.
    void __ReservePending(int bytes);
    // Retires the current socket (shut down, receive thread joined, descriptor closed) and opens
    // a new one; false when none can be opened.
    bool __OpenSocket();
    // Shuts the receive thread's socket down and joins it, when one was started.
    void __StopReceiveThread();
    // The close path of the receive thread itself.
    void __CloseFromReceiver(int fd, unsigned serial);

    ODSocket m_Socket;
    std::thread m_pid;
    char* m_pRecvBuf;
    int32_t m_iRecvLeavedLen;
    std::atomic<IClientSocketSink*> m_pClientSocketSink;
    std::atomic<int32_t> m_bConnected;
    std::mutex m_mutex;
    std::deque<CNetData*> m_listNetData;  // newest at the front; freed with CNetData::Release
    std::deque<int64_t> m_listArrival;    // arrival time of each packet, in the same order
    int64_t m_iBacklogBytes;              // what m_listNetData holds (under m_mutex)
    std::atomic<int64_t> m_iBacklogLimit;
    int64_t m_iLastBacklogLog;  // when the backlog was last logged (main thread)
    std::atomic<int64_t (*)()> m_pfnNow;
    std::string m_strMsgName;

    int32_t m_iRecvBufSize;    // allocated bytes of m_pRecvBuf
    int m_iRecvSock;           // descriptor the receive thread reads (main thread's copy)
    unsigned m_uThreadSerial;  // number of the current receive thread, for the log
    bool m_bSocketUsed;        // a connect was attempted on m_Socket
    engine::Scheduler* m_pScheduler;
    IPacketTap* m_pPacketTap = nullptr;
};
