// One received packet, length word included, as queued between the receive thread and the frame.
#pragma once

#include <atomic>
#include <cstdint>

class CNetData {
public:
    // An empty packet buffer of `size` + 1 zero bytes (negative sizes count as 0).
    explicit CNetData(int size);
    // A copy of `len` bytes at `src` followed by one zero byte; a null `src` gives zero bytes.
    CNetData(const char* src, int len);
    CNetData(const CNetData& other);
    CNetData& operator=(const CNetData& other);
    virtual ~CNetData();

    // Packet length in bytes.
    int Length() const { return m_iLength; }
    // The packet bytes (Length() + 1 readable bytes; the last one is always 0). Owned by this.
    char* Buffer() const { return m_pBuf; }
    // Zeroes the buffer and forgets the data length.
    void Clear();

    // The packets cut from one read, made in one allocation with their bytes. Each packet is
    // freed with Release, in any order and on any thread; the allocation goes with the last.
    class Batch {
    public:
        // Room for `count` packets of `bytes` bytes in all.
        Batch(int count, int bytes);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        // A packet like CNetData(src, len); null when it does not fit the room asked for.
        CNetData* Add(const char* src, int len);

    private:
        std::atomic<int>* m_pHolds;  // at the start of the allocation
        char* m_pNext;
        char* m_pEnd;
        int m_iAdded;
    };
    // A lone packet like CNetData(src, len) in one allocation; freed with Release.
    static CNetData* Create(const char* src, int len);
    // Frees a packet made by Create or a Batch; any other packet is deleted.
    static void Release(CNetData* packet);

private:
    struct InBatch {};
    // The bytes follow the record inside a batch's allocation.
    CNetData(const char* src, int len, std::atomic<int>* holds, InBatch);
    char* __InPlaceBytes() { return reinterpret_cast<char*>(this + 1); }
    void __ReleaseBuffer();

    char* m_pBuf;
    int32_t m_iLength;
    int32_t m_iDataLen;
    std::atomic<int>* m_pHolds;  // the batch's hold count; null for a packet of its own
};
