// The game connection. Two threads meet here: the main thread (everything but the receive loop)
// and one receive thread per successful Connect, which shares only the packet list (under
// m_mutex), the connected flag and the sink pointer (atomics). The receive thread is always
// joined by the main thread after its socket has been shut down, so no thread outlives its
// connection and no descriptor is closed while a thread still reads it.
#include "GameClient/net/CSocketManager.h"

#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>

#include "GameClient/net/CDataArchive.h"
#include "GameClient/net/CNetData.h"
#include "GameClient/net/IClientSocketSink.h"
#include "GameClient/net/IPacketTap.h"
#include "GameClient/sdk/CMyUC.h"
#include "GameClient/shell/CGlobalClient.h"
#include "engine/base/Log.h"
#include "engine/base/Selectors.h"
#include "engine/platform/Director.h"
#include "engine/platform/NotificationCenter.h"
#include "engine/platform/Scheduler.h"

namespace {
const char* const kTag = "net";

// What one queued packet holds beside its bytes: its record, its list entry and its arrival time.
const int64_t kPacketBookkeeping = sizeof(CNetData) + sizeof(CNetData*) + sizeof(int64_t);

inline int identifierWord(const char* p) {
    return static_cast<int16_t>(static_cast<unsigned char>(p[2]) << 8 | static_cast<unsigned char>(p[3]));
}
}  // namespace

CSocketManager::CSocketManager()
    : m_Socket(-1),
      m_pRecvBuf(nullptr),
      m_iRecvLeavedLen(0),
      m_pClientSocketSink(nullptr),
      m_bConnected(0),
      m_iBacklogBytes(0),
      m_iBacklogLimit(kDefaultBacklogLimit),
      m_iLastBacklogLog(INT64_MIN),
      m_pfnNow(nullptr),
      m_iRecvBufSize(0),
      m_iRecvSock(-1),
      m_uThreadSerial(0),
      m_bSocketUsed(false),
      m_pScheduler(nullptr) {}

CSocketManager::~CSocketManager() {
    // The scheduler lives as long as the program (the director is never destroyed); leaving the
    // entry would leave it calling a destroyed object.
    if (m_pScheduler) m_pScheduler->unscheduleSelector(schedule_selector(CSocketManager::update), this);
    if (m_Socket != -1) m_Socket.Close();
    __StopReceiveThread();
    m_Socket.CloseDescriptor();
    std::lock_guard<std::mutex> lock(m_mutex);
    for (CNetData* packet : m_listNetData) CNetData::Release(packet);
    m_listNetData.clear();
    m_listArrival.clear();
    delete[] m_pRecvBuf;
}

bool CSocketManager::__OpenSocket() {
    if (m_Socket != -1) {
        // Retire the previous socket: wake and join its receive thread, then free the descriptor.
        m_Socket.Close();
        __StopReceiveThread();
        m_Socket.CloseDescriptor();
        m_bConnected.store(0);
    }
    m_bSocketUsed = false;
    if (!m_Socket.Create(AF_INET, SOCK_STREAM, 0)) {
        ENGINE_LOGE(kTag, "CSocketManager: socket() failed, errno %d", ODSocket::GetError());
        return false;
    }
    return true;
}

bool CSocketManager::Create() {
    if (ODSocket::Init() < 0) return false;
    if (!__OpenSocket()) return false;
    engine::Scheduler* scheduler = engine::Director::instance().getScheduler();
    if (m_pScheduler && m_pScheduler != scheduler)
        m_pScheduler->unscheduleSelector(schedule_selector(CSocketManager::update), this);
    m_pScheduler = scheduler;
    if (m_pScheduler) {
        m_pScheduler->unscheduleSelector(schedule_selector(CSocketManager::update), this);
        m_pScheduler->scheduleSelector(schedule_selector(CSocketManager::update), this, 0.0f,
                                       engine::kRepeatForever, 0.0f, false);
    }
    return true;
}

bool CSocketManager::Connect(const char* host, int port) {
    IClientSocketSink* sink = m_pClientSocketSink.load();
    if (m_bConnected.load()) {
        // A connected socket refuses another connect; the live session, its receive thread and the
        // sink's state are kept: telling the sink of a failure would drop its connection state (and
        // with it every packet that follows) and start reconnecting a working session.
        ENGINE_LOGW(kTag, "CSocketManager::Connect: already connected, %s:%d refused; the connection is kept",
                    host ? host : "(null)", port);
        ENGINE_LOGI(kTag, "connect error");
        return false;
    }
    if (port < 1 || port > 65535) {
        // Cut to 16 bits it would name some other port (84848 is 19312).
        ENGINE_LOGE(kTag, "CSocketManager::Connect: port %d is outside 1-65535, not connected", port);
        m_bConnected.store(0);
        if (sink) sink->OnConnectFailed();
        return false;
    }
    // A socket that has seen a connect attempt (or a connection) is not connected again: its
    // state after a failure is unspecified and after a shutdown it cannot connect. Every attempt
    // gets a fresh socket, so a reconnect works with or without a Create() before it.
    if (m_pPacketTap && m_pPacketTap->IsOffline()) {
        // A replay stands in for the server.
        m_bConnected.store(1);
        ENGINE_LOGI(kTag, "connect succese");
        if (sink) sink->OnConnectSuccess();
        return true;
    }
    bool ready = m_Socket != -1 && !m_bSocketUsed;
    if (!ready) ready = __OpenSocket();
    m_bSocketUsed = true;
    if (!ready || !m_Socket.Connect(host, static_cast<unsigned short>(port))) {
        m_bConnected.store(0);
        ENGINE_LOGI(kTag, "connect error");
        if (sink) sink->OnConnectFailed();
        return false;
    }
    m_bConnected.store(1);
    ENGINE_LOGI(kTag, "connect succese");
    if (sink) sink->OnConnectSuccess();
    m_iRecvSock = m_Socket;
    unsigned serial = ++m_uThreadSerial;
    m_pid = std::thread(&CSocketManager::__ReceiveLoop, this, static_cast<int>(m_Socket), serial);
    return true;
}

void CSocketManager::SendData(const char* buf, int len) {
    if (!IsConnect()) {
        ENGINE_LOGI(kTag, "con't SendData() connect is out");
        return;
    }
    if (len < 0 || (len > 0 && !buf)) {
        ENGINE_LOGE(kTag, "CSocketManager::SendData: refused a body of %d bytes", len);
        return;
    }
    if (len > kSendArchiveSize - 2) {
        // Sending a cut body would desynchronise the server's framing; refuse it whole.
        ENGINE_LOGE(kTag, "CSocketManager::SendData: body of %d bytes exceeds the %d-byte packet, not sent",
                    len, kSendArchiveSize - 2);
        return;
    }
    CDataArchive archive(kSendArchiveSize);
    WORD total = static_cast<WORD>(len + 2);
    archive.writeBuffer(&total, "WORD", 2);
    archive.Write(buf, len);
    if (m_pPacketTap) {
        m_pPacketTap->OnPacketSent(archive.getDataBuffer(), total);
        if (m_pPacketTap->IsOffline()) return;
    }
    if (m_Socket.Send(archive.getDataBuffer(), total, 0) == -1) {
        ENGINE_LOGW(kTag, "CSocketManager::SendData: send failed, errno %d", ODSocket::GetError());
        engine::NotificationCenter::instance().postNotification("sendError", this);
    }
}

void CSocketManager::Close() {
    ENGINE_LOGI(kTag,
                "Close begin m_pid=%u--------------------------------------------------------------------",
                m_uThreadSerial);
    int expected = 1;
    if (m_bConnected.compare_exchange_strong(expected, 0)) {
        m_Socket.Close();
        ODSocket::Clean();
    }
    __StopReceiveThread();
    ENGINE_LOGI(
        kTag,
        "Close end------------------------------------------------------------------------------m_bConnected "
        "is false");
}

void CSocketManager::__StopReceiveThread() {
    if (!m_pid.joinable()) return;
    ::shutdown(m_iRecvSock, SHUT_RDWR);
    m_pid.join();
}

void CSocketManager::__CloseFromReceiver(int fd, unsigned serial) {
    ENGINE_LOGI(kTag,
                "Close begin m_pid=%u--------------------------------------------------------------------",
                serial);
    int expected = 1;
    if (m_bConnected.compare_exchange_strong(expected, 0)) ::shutdown(fd, SHUT_RDWR);
    ENGINE_LOGI(
        kTag,
        "Close end------------------------------------------------------------------------------m_bConnected "
        "is false");
}

void CSocketManager::__ReceiveLoop(int fd, unsigned serial) {
    // Bytes are read in large chunks and cut into packets here; a partial packet moves to the
    // front, so the buffer always has room (the largest packet is 2 bytes short of its size).
    std::unique_ptr<char[]> buffer(new char[kRecvBufferSize]());
    char* buf = buffer.get();
    ODSocket socket(fd);
    int have = 0;      // bytes held at the front of the buffer
    int skipping = 0;  // bytes still to drop of a packet too large to hold
    struct Accepted {
        int offset, length;
    };
    std::vector<Accepted> cuts;     // accepted packets of the current read
    std::vector<CNetData*> queued;  // the same, copied, oldest first
    for (;;) {
        if (!IsConnect()) {
            ENGINE_LOGI(kTag, "m_bConnected == FALSE pthead break");
            break;
        }
        int n = socket.Recv(buf + have, kRecvBufferSize - have, 0);
        if (n <= 0) {
            if (have < 2 && skipping == 0)
                ENGINE_LOGI(kTag, "socket error read len: %d", n);
            else
                ENGINE_LOGI(kTag, "socket error read data: %d", n);
            break;
        }
        have += n;
        int offset = 0;
        int bytes = 0;
        for (;;) {
            if (skipping > 0) {
                int take = std::min(skipping, have - offset);
                offset += take;
                skipping -= take;
                if (skipping > 0) break;
                continue;
            }
            const char* p = buf + offset;
            PacketCut cut = CutPacket(p, have - offset);
            if (cut.status == PacketCut::kNeedMore) break;
            if (cut.status == PacketCut::kTooLarge) {
                ENGINE_LOGE(kTag, "error => wCmdLen > MAX_RECVBUF_LEN + sizeof(WORD)");
                ENGINE_LOGW(kTag, "CSocketManager: skipping a packet of %d bytes", cut.length);
                skipping = cut.span;
                continue;
            }
            ENGINE_LOGD(kTag, "socket read packet: %d %d %d %d",
                        cut.length > 2 ? static_cast<unsigned char>(p[2]) : 0,
                        cut.length > 3 ? static_cast<unsigned char>(p[3]) : 0, cut.length, cut.span);
            if (__CheckPacket(p, cut.length)) {
                cuts.push_back({offset, cut.length});
                bytes += cut.length;
            }
            offset += cut.span;
        }
        if (!cuts.empty() && m_pClientSocketSink.load()) {
            // One allocation for every packet of the read.
            CNetData::Batch batch(static_cast<int>(cuts.size()), bytes);
            for (const Accepted& cut : cuts) queued.push_back(batch.Add(buf + cut.offset, cut.length));
            // Past the backlog limit the connection is broken: reading on would only grow it.
            if (!__Enqueue(&queued, bytes)) {
                ENGINE_LOGE(kTag, "CSocketManager: backlog limit passed, closing the connection as broken");
                break;
            }
        }
        cuts.clear();
        if (offset > 0) {
            std::memmove(buf, buf + offset, have - offset);
            have -= offset;
        }
    }
    __CloseFromReceiver(fd, serial);
}

bool CSocketManager::__ProcFullPackage(const char* buf, unsigned short len) {
    if (!__CheckPacket(buf, len)) return false;
    if (m_pClientSocketSink.load()) {
        std::vector<CNetData*> one(1, CNetData::Create(buf, len));
        return __Enqueue(&one, len);
    }
    return true;
}

bool CSocketManager::__CheckPacket(const char* buf, int len) {
    if (len <= 2) {
        ENGINE_LOGW(kTag, "CSingleRecver::ProcFullPackage wCmdLen小于sizeof(WORD)!\n");
        return false;
    }
    if (len > kLargestPacket || !buf) {
        ENGINE_LOGE(kTag, "error => wCmdLen > MAX_RECVBUF_LEN + sizeof(WORD)");
        return false;
    }
    return true;
}

bool CSocketManager::__Enqueue(std::vector<CNetData*>* batch, int bytes) {
    if (batch->empty()) return true;
    const int64_t cost = bytes + static_cast<int64_t>(batch->size()) * kPacketBookkeeping;
    const int64_t now = __Now();
    int waiting = 0;
    int64_t held = 0;
    double oldest = 0;
    {
        // One lock per read, not per packet.
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_iBacklogBytes + cost <= m_iBacklogLimit.load()) {
            for (CNetData* packet : *batch) {
                m_listNetData.push_front(packet);
                m_listArrival.push_front(now);
            }
            m_iBacklogBytes += cost;
            batch->clear();
            return true;
        }
        waiting = static_cast<int>(m_listNetData.size());
        held = m_iBacklogBytes;
        if (!m_listArrival.empty()) oldest = (now - m_listArrival.back()) / 1000.0;
    }
    ENGINE_LOGE(
        kTag,
        "CSocketManager: the backlog of %d packets (%lld bytes, the oldest %.1f s old) would pass its "
        "limit of %lld bytes: %d packets (%d bytes) not queued",
        waiting, static_cast<long long>(held), oldest, static_cast<long long>(m_iBacklogLimit.load()),
        static_cast<int>(batch->size()), bytes);
    for (CNetData* packet : *batch) CNetData::Release(packet);
    batch->clear();
    return false;
}

int64_t CSocketManager::__Now() const {
    if (int64_t(*now)() = m_pfnNow.load()) return now();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int64_t CSocketManager::GetBacklogBytes() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_iBacklogBytes;
}

void CSocketManager::SetBacklogLimit(int64_t bytes) {
    if (bytes <= 0) {
        bytes = kDefaultBacklogLimit;
    } else if (bytes < kMinimumBacklogLimit) {
        ENGINE_LOGW(kTag, "CSocketManager: backlog limit %lld raised to %lld bytes",
                    static_cast<long long>(bytes), static_cast<long long>(kMinimumBacklogLimit));
        bytes = kMinimumBacklogLimit;
    }
    m_iBacklogLimit.store(bytes);
}

int CSocketManager::GetPendingPacketCount() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<int>(m_listNetData.size());
}

void CSocketManager::SetClientSocketSink(IClientSocketSink* sink) {
    if (sink) m_pClientSocketSink.store(sink);
}

void CSocketManager::update(float dt) {
    if (!m_pClientSocketSink.load()) return;
    if (m_pPacketTap) m_pPacketTap->OnFrame(this);
    CNetData* packet = nullptr;
    int count = 0;
    int64_t arrival = 0;
    int64_t held = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_listNetData.empty()) return;
        count = static_cast<int>(m_listNetData.size());
        held = m_iBacklogBytes;
        // Taken off the list before delivery, so a handler that steps the hand-over again gets
        // the next packet, never this one twice.
        packet = m_listNetData.back();
        m_listNetData.pop_back();
        arrival = m_listArrival.back();
        m_listArrival.pop_back();
        m_iBacklogBytes -= packet->Length() + kPacketBookkeeping;
    }
    std::unique_ptr<CNetData, void (*)(CNetData*)> owned(packet, &CNetData::Release);
    if (count >= kBacklogLogDepth) {
        const int64_t now = __Now();
        if (m_iLastBacklogLog == INT64_MIN || now - m_iLastBacklogLog >= kBacklogLogIntervalMs) {
            m_iLastBacklogLog = now;
            ENGINE_LOGW(kTag,
                        "CSocketManager: backlog of %d packets (%lld bytes), the oldest received %.1f s ago",
                        count, static_cast<long long>(held), (now - arrival) / 1000.0);
        }
    }
    ENGINE_LOGD(kTag, "in CSocketManager::update function");
    if (m_pPacketTap) m_pPacketTap->OnPacketDelivered(packet->Buffer(), packet->Length());
    g_dataArchive.Init(packet->Buffer(), packet->Length());
    // Packets are at least 3 bytes and CNetData keeps a zero byte after them: bytes 2 and 3 exist.
    int iMsgMain = identifierWord(packet->Buffer());
    char name[16];
    std::snprintf(name, sizeof name, "%x", static_cast<unsigned>(iMsgMain));
    m_strMsgName = name;
    ENGINE_LOGD(kTag, "if(iMsgMain == %d____________________________t___________", iMsgMain);
    bool deliver = true;
    if (iMsgMain == 259 && g_GlobalClient.getChannelState()) {
        std::unique_ptr<CDataArchive> reply(g_dataArchive.copy());
        ENGINE_LOGD(kTag, "g_GlobalClient.getChannelState() = true ____________________________");
        deliver = g_myUC.loginAccept(reply.get());
    }
    if (deliver) {
        ENGINE_LOGD(kTag, "send to lua :%s__________have %d messages wait___________", m_strMsgName.c_str(),
                    count - 1);
        std::string postName = m_strMsgName;
        engine::NotificationCenter::instance().postNotification(postName, this);
    }
    g_dataArchive.clearup();
}

void CSocketManager::__ReservePending(int bytes) {
    if (m_iRecvBufSize >= bytes + 1) return;
    char* grown = new char[bytes + 1]();
    if (m_iRecvLeavedLen > 0) std::memcpy(grown, m_pRecvBuf, m_iRecvLeavedLen);
    delete[] m_pRecvBuf;
    m_pRecvBuf = grown;
    m_iRecvBufSize = bytes + 1;
}

void CSocketManager::OnRecv(char* data, int len) {
    if (!data || len <= 0) return;
    // Iterative on purpose: a chunk may hold thousands of packets.
    while (len > 0) {
        PacketCut cut{PacketCut::kNeedMore, 0, 2};
        const char* packet = nullptr;
        if (m_iRecvLeavedLen == 0) {
            cut = CutPacket(data, len);
            if (cut.status == PacketCut::kPacket) {
                // Whole in the chunk: delivered from there, no copy.
                ENGINE_LOGD(kTag, "wCmdLen = %d", cut.length);
                packet = data;
                data += cut.span;
                len -= cut.span;
            }
        }
        if (!packet) {
            // Gather the pending bytes: first the length word, then the rest of its packet. A
            // packet above the largest size is gathered too and then refused whole, so the stream
            // stays in step.
            for (;;) {
                cut = CutPacket(m_pRecvBuf, m_iRecvLeavedLen);
                if (cut.status == PacketCut::kPacket) break;
                if (cut.status == PacketCut::kTooLarge && m_iRecvLeavedLen >= cut.span) break;
                if (m_iRecvBufSize < cut.span + 1) {
                    ENGINE_LOGD(kTag, "wCmdLen = %d", cut.length);
                    if (cut.status == PacketCut::kTooLarge)
                        ENGINE_LOGE(kTag, "error => wCmdLen > MAX_RECVBUF_LEN + sizeof(WORD)");
                    __ReservePending(cut.span);
                }
                int take = std::min(cut.span - m_iRecvLeavedLen, len);
                std::memcpy(m_pRecvBuf + m_iRecvLeavedLen, data, take);
                m_iRecvLeavedLen += take;
                data += take;
                len -= take;
                if (m_iRecvLeavedLen < cut.span) {
                    ENGINE_LOGD(kTag, "m_iRecvLeavedLen = %d", m_iRecvLeavedLen);
                    return;
                }
            }
            packet = m_pRecvBuf;
            m_iRecvLeavedLen = 0;
            ENGINE_LOGD(kTag, "message id = %x_____________________3",
                        cut.span >= 4 ? static_cast<unsigned>(identifierWord(packet)) : 0u);
        }
        // A refused packet is skipped whole; the stream goes on after it.
        __ProcFullPackage(packet, static_cast<unsigned short>(cut.length));
        if (len > 0) ENGINE_LOGD(kTag, "iRemain  = %d_____________________", len);
    }
}
