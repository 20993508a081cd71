// One received packet, length word included, as queued between the receive thread and the frame.
#pragma once

#include <cstddef>
#include <cstdint>

class CNetData {
public:
    // An empty packet buffer of `size` + 1 zero bytes (negative sizes count as 0).
    explicit CNetData(int size);
    // A copy of `len` bytes at `src` followed by one zero byte; a null `src` gives zero bytes.
    CNetData(const char* src, int len);
    // A copy like CNetData(src, len) made in one allocation with its bytes (the receive path
    // makes one per packet); free it with delete.
    static CNetData* Create(const char* src, int len);
    CNetData(const CNetData& other);
    CNetData& operator=(const CNetData& other);
    virtual ~CNetData();

    // Packet length in bytes.
    int Length() const { return m_iLength; }
    // The packet bytes (Length() + 1 readable bytes; the last one is always 0). Owned by this.
    char* Buffer() const { return m_pBuf; }
    // Zeroes the buffer and forgets the data length.
    void Clear();

    static void* operator new(std::size_t size) { return ::operator new(size); }
    static void operator delete(void* p) { ::operator delete(p); }

private:
    struct InPlace {};
    // The bytes live right after the record, in the record's own allocation.
    CNetData(const char* src, int len, InPlace);
    static void* operator new(std::size_t size, int extra) { return ::operator new(size + extra); }
    static void operator delete(void* p, int) { ::operator delete(p); }
    char* __InPlaceBytes() { return reinterpret_cast<char*>(this + 1); }
    void __ReleaseBuffer();

    char* m_pBuf;
    int32_t m_iLength;
    int32_t m_iDataLen;
};
