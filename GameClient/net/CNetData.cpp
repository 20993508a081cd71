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

CNetData::CNetData(const CNetData& other)
    : m_pBuf(new char[other.m_iLength + 1]), m_iLength(other.m_iLength), m_iDataLen(other.m_iDataLen) {
    std::memcpy(m_pBuf, other.m_pBuf, m_iLength + 1);
}

CNetData& CNetData::operator=(const CNetData& other) {
    if (this == &other) return *this;
    char* copy = new char[other.m_iLength + 1];
    std::memcpy(copy, other.m_pBuf, other.m_iLength + 1);
    delete[] m_pBuf;
    m_pBuf = copy;
    m_iLength = other.m_iLength;
    m_iDataLen = other.m_iDataLen;
    return *this;
}

CNetData::~CNetData() {
    delete[] m_pBuf;
}

void CNetData::Clear() {
    std::memset(m_pBuf, 0, m_iLength + 1);
    m_iDataLen = 0;
}
