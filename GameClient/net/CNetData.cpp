// Owned packet copies; the extra zero byte lets readers treat the tail as a terminated string.
#include "GameClient/net/CNetData.h"

#include <cstring>

CNetData::CNetData(int size) : m_pBuf(nullptr), m_iLength(size > 0 ? size : 0), m_iDataLen(0) {
    m_pBuf = new char[m_iLength + 1]();
}

CNetData::CNetData(const char* src, int len)
    : m_pBuf(nullptr), m_iLength(len > 0 ? len : 0), m_iDataLen(len > 0 ? len : 0) {
    m_pBuf = new char[m_iLength + 1]();
    if (src && m_iLength > 0) std::memcpy(m_pBuf, src, m_iLength);
}

CNetData* CNetData::Create(const char* src, int len) {
    int length = len > 0 ? len : 0;
    return new (length + 1) CNetData(src, length, InPlace());
}

CNetData::CNetData(const char* src, int len, InPlace)
    : m_pBuf(__InPlaceBytes()), m_iLength(len), m_iDataLen(len) {
    if (src)
        std::memcpy(m_pBuf, src, len);
    else
        std::memset(m_pBuf, 0, len);
    m_pBuf[len] = 0;
}

CNetData::CNetData(const CNetData& other)
    : m_pBuf(new char[other.m_iLength + 1]), m_iLength(other.m_iLength), m_iDataLen(other.m_iDataLen) {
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
