// Owned packet copies; the extra zero byte lets readers treat the tail as a terminated string.
// Packets of a batch sit one after another in a single allocation that starts with a count of
// the holds on it: one per live packet. While the batch is filled the count carries a large bias
// instead of one increment per packet (packets may already be released meanwhile); the batch
// settles it once when it ends.
#include "GameClient/net/CNetData.h"

#include <cstddef>
#include <cstring>
#include <new>

namespace {
constexpr size_t kAlign = alignof(std::max_align_t);
constexpr size_t roundUp(size_t n) {
    return (n + kAlign - 1) / kAlign * kAlign;
}
constexpr size_t kHeader = roundUp(sizeof(std::atomic<int>));
// More than the packets one batch can hold.
constexpr int kFillingBias = 1 << 30;

// Bytes one packet of `len` bytes takes in a batch: the record, the bytes and their zero byte.
size_t slotSize(int len) {
    return roundUp(sizeof(CNetData) + static_cast<size_t>(len) + 1);
}

void dropHolds(std::atomic<int>* holds, int n) {
    if (holds->fetch_sub(n, std::memory_order_acq_rel) == n) {
        holds->~atomic();
        ::operator delete(holds);
    }
}
}  // namespace

CNetData::CNetData(int size)
    : m_pBuf(nullptr), m_iLength(size > 0 ? size : 0), m_iDataLen(0), m_pHolds(nullptr) {
    m_pBuf = new char[m_iLength + 1]();
}

CNetData::CNetData(const char* src, int len)
    : m_pBuf(nullptr), m_iLength(len > 0 ? len : 0), m_iDataLen(len > 0 ? len : 0), m_pHolds(nullptr) {
    m_pBuf = new char[m_iLength + 1]();
    if (src && m_iLength > 0) std::memcpy(m_pBuf, src, m_iLength);
}

CNetData::CNetData(const char* src, int len, std::atomic<int>* holds, InBatch)
    : m_pBuf(__InPlaceBytes()), m_iLength(len), m_iDataLen(len), m_pHolds(holds) {
    if (src)
        std::memcpy(m_pBuf, src, len);
    else
        std::memset(m_pBuf, 0, len);
    m_pBuf[len] = 0;
}

CNetData::CNetData(const CNetData& other)
    : m_pBuf(new char[other.m_iLength + 1]),
      m_iLength(other.m_iLength),
      m_iDataLen(other.m_iDataLen),
      m_pHolds(nullptr) {
    std::memcpy(m_pBuf, other.m_pBuf, m_iLength + 1);
}

CNetData& CNetData::operator=(const CNetData& other) {
    if (this == &other) return *this;
    char* copy = new char[other.m_iLength + 1];
    std::memcpy(copy, other.m_pBuf, other.m_iLength + 1);
    __ReleaseBuffer();
    m_pBuf = copy;
    m_iLength = other.m_iLength;
    m_iDataLen = other.m_iDataLen;
    return *this;
}

CNetData::~CNetData() {
    __ReleaseBuffer();
}

void CNetData::__ReleaseBuffer() {
    if (m_pBuf != __InPlaceBytes()) delete[] m_pBuf;
    m_pBuf = nullptr;
}

void CNetData::Clear() {
    std::memset(m_pBuf, 0, m_iLength + 1);
    m_iDataLen = 0;
}

CNetData::Batch::Batch(int count, int bytes) {
    size_t n = count > 0 ? static_cast<size_t>(count) : 0;
    size_t size = kHeader + n * (sizeof(CNetData) + kAlign) + (bytes > 0 ? static_cast<size_t>(bytes) : 0);
    char* block = static_cast<char*>(::operator new(size));
    m_pHolds = new (block) std::atomic<int>(kFillingBias);
    m_iAdded = 0;
    m_pNext = block + kHeader;
    m_pEnd = block + size;
}

CNetData::Batch::~Batch() {
    dropHolds(m_pHolds, kFillingBias - m_iAdded);
}

CNetData* CNetData::Batch::Add(const char* src, int len) {
    if (len < 0) len = 0;
    size_t slot = slotSize(len);
    if (slot > static_cast<size_t>(m_pEnd - m_pNext)) return nullptr;
    ++m_iAdded;
    CNetData* packet = new (m_pNext) CNetData(src, len, m_pHolds, InBatch());
    m_pNext += slot;
    return packet;
}

CNetData* CNetData::Create(const char* src, int len) {
    Batch one(1, len);
    return one.Add(src, len);
}

void CNetData::Release(CNetData* packet) {
    if (!packet) return;
    std::atomic<int>* holds = packet->m_pHolds;
    if (!holds) {
        delete packet;
        return;
    }
    packet->~CNetData();
    dropHolds(holds, 1);
}
