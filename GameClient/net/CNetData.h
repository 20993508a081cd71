// One received packet, length word included, as queued between the receive thread and the frame.
#pragma once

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

private:
    char* m_pBuf;
    int32_t m_iLength;
    int32_t m_iDataLen;
};
