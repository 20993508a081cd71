// The archive's bounds-checked reads and writes and its big-endian conversions.
#include "GameClient/net/CDataArchive.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "GameClient/net/ISocketManager.h"
#include "GameClient/shell/CGlobalClient.h"
#include "engine/base/Log.h"
#include "engine/base/MessageBox.h"

CDataArchive g_dataArchive;

namespace {
const char* const kTag = "archive";

// The probe runs once; the result cannot change while the program runs.
bool probeBigEndian() {
    uint32_t value = 0x12345678;
    unsigned char bytes[4];
    std::memcpy(bytes, &value, 4);
    if (bytes[0] == 0x78 && bytes[1] == 0x56) return false;
    if (bytes[0] == 0x12 && bytes[1] == 0x34) {
        ENGINE_LOGI(kTag, "it is big");
        return true;
    }
    return false;
}

void convert(const unsigned char* src, unsigned char* dst, int width) {
    if (CDataArchive::isBigEdian()) {
        std::memmove(dst, src, width);
        return;
    }
    unsigned char tmp[8];
    for (int i = 0; i < width; ++i) tmp[i] = src[width - 1 - i];
    std::memcpy(dst, tmp, width);
}

// Conversion width of a writeBuffer type name; 0 = raw bytes.
int typeWidth(const char* type) {
    if (!type) return 0;
    if (!std::strcmp(type, "int") || !std::strcmp(type, "UINT") || !std::strcmp(type, "float")) return 4;
    if (!std::strcmp(type, "short") || !std::strcmp(type, "WORD")) return 2;
    if (!std::strcmp(type, "long") || !std::strcmp(type, "double")) return 8;
    return 0;
}

// A double to a 32-bit integer, toward zero; out-of-range values saturate and NaN gives 0 (what
// the phone's conversion instruction does), instead of undefined behaviour.
int32_t truncateToInt32(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return INT32_MAX;
    if (value <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(value);
}

ISocketManager* globalSocketManager() {
    return g_GlobalClient.GetSocketManager();
}
}  // namespace

bool CDataArchive::isBigEdian() {
    static const bool big = probeBigEndian();
    return big;
}

void CDataArchive::_getShort(const unsigned char* src, unsigned char* dst) {
    convert(src, dst, 2);
}
void CDataArchive::_getInt(const unsigned char* src, unsigned char* dst) {
    convert(src, dst, 4);
}
void CDataArchive::_getLong(const unsigned char* src, unsigned char* dst) {
    convert(src, dst, 8);
}

CDataArchive::CDataArchive()
    : m_nPos(0),
      m_nSize(0),
      m_pData(nullptr),
      m_pBuffer(nullptr),
      m_pSocketManager(nullptr),
      m_bEmpty(true) {}

CDataArchive::CDataArchive(int size) : CDataArchive() {
    __Allocate(size);
    m_pSocketManager = globalSocketManager();
}

CDataArchive::CDataArchive(const char* src, int size) : CDataArchive(size) {
    if (src && m_pBuffer && m_nSize > 0) std::memcpy(m_pBuffer, src, m_nSize);
}

CDataArchive::CDataArchive(const CDataArchive& other) : CDataArchive() {
    *this = other;
}

CDataArchive& CDataArchive::operator=(const CDataArchive& other) {
    if (this == &other) return *this;
    char* copy = nullptr;
    if (other.m_pBuffer) {
        copy = new char[other.m_nSize + 1];
        std::memcpy(copy, other.m_pBuffer, other.m_nSize + 1);
    }
    __Release();
    m_pBuffer = m_pData = copy;
    m_nPos = other.m_nPos;
    m_nSize = other.m_nSize;
    m_pSocketManager = other.m_pSocketManager;
    m_bEmpty = other.m_bEmpty;
    return *this;
}

CDataArchive::~CDataArchive() {
    __Release();
    m_pSocketManager = nullptr;
}

void CDataArchive::__Allocate(int size) {
    __Release();
    if (size < 0) {
        ENGINE_LOGW(kTag, "CDataArchive: refused a buffer of %d bytes", size);
        size = 0;
    }
    m_pBuffer = m_pData = new char[static_cast<size_t>(size) + 1]();
    m_nSize = size;
    m_nPos = 0;
}

void CDataArchive::__Release() {
    delete[] m_pBuffer;
    m_pBuffer = m_pData = nullptr;
}

bool CDataArchive::__CanAccess(int len, const char* what) const {
    if (!m_pData) {
        ENGINE_LOGW(kTag, "CDataArchive::%s: no buffer", what);
        return false;
    }
    if (len < 0 || m_nPos < 0 || static_cast<int64_t>(m_nPos) + len > m_nSize) {
        ENGINE_LOGW(kTag, "CDataArchive::%s: %d bytes at %d pass the end (%d)", what, len, m_nPos, m_nSize);
        return false;
    }
    return true;
}

void CDataArchive::Init(const char* src, int size) {
    if (size < 0) {
        ENGINE_LOGW(kTag, "CDataArchive::Init: refused a size of %d", size);
        return;
    }
    __Allocate(size);
    if (src && size > 0) std::memcpy(m_pBuffer, src, size);
    if (!m_pSocketManager) m_pSocketManager = globalSocketManager();
}

BOOL CDataArchive::Write(const void* src, int len) {
    if (!__CanAccess(len, "Write")) return FALSE;
    if (len > 0) {
        if (!src) return FALSE;
        std::memcpy(m_pData + m_nPos, src, len);
    }
    m_nPos += len;
    return TRUE;
}

BOOL CDataArchive::Read(void* dst, int len) {
    if (!__CanAccess(len, "Read")) return FALSE;
    if (len > 0) {
        if (!dst) return FALSE;
        std::memcpy(dst, m_pData + m_nPos, len);
    }
    m_nPos += len;
    return TRUE;
}

char* CDataArchive::GetBuffer() {
    return m_pData ? m_pData + m_nPos : nullptr;
}

int CDataArchive::Seek(int delta) {
    int64_t target = static_cast<int64_t>(m_nPos) + delta;
    if (target > m_nSize || target < 0) return -1;
    int old = m_nPos;
    m_nPos = static_cast<int32_t>(target);
    return old;
}

int CDataArchive::SeekTo(int pos) {
    if (pos > m_nSize || pos < 0) return -1;
    int old = m_nPos;
    m_nPos = pos;
    return old;
}

int CDataArchive::getByte() {
    unsigned char b = 0;
    if (!Read(&b, 1)) return 0;
    return b;
}

short CDataArchive::getTowByte() {
    unsigned char raw[2], v[2];
    if (!Read(raw, 2)) return 0;
    _getShort(raw, v);
    int16_t value;
    std::memcpy(&value, v, 2);
    return value;
}

int CDataArchive::getInt() {
    unsigned char raw[4], v[4];
    if (!Read(raw, 4)) return 0;
    _getInt(raw, v);
    int32_t value;
    std::memcpy(&value, v, 4);
    return value;
}

float CDataArchive::getFloat() {
    unsigned char raw[4], v[4];
    if (!Read(raw, 4)) return 0.0f;
    _getInt(raw, v);
    float value;
    std::memcpy(&value, v, 4);
    return value;
}

int32_t CDataArchive::getLong() {
    unsigned char raw[8];
    if (!Read(raw, 8)) return 0;
    unsigned char v[4];
    _getInt(raw + 4, v);
    int32_t value;
    std::memcpy(&value, v, 4);
    return value;
}

double CDataArchive::getDouble() {
    unsigned char raw[8], v[8];
    if (!Read(raw, 8)) return 0.0;
    _getLong(raw, v);
    double value;
    std::memcpy(&value, v, 8);
    return static_cast<double>(truncateToInt32(value));
}

const char* CDataArchive::getString() {
    if (!m_pData || m_nPos < 0 || m_nPos >= m_nSize) {
        if (!m_pData) ENGINE_LOGW(kTag, "CDataArchive::getString: no buffer");
        return "";
    }
    const char* start = m_pData + m_nPos;
    const void* zero = std::memchr(start, 0, m_nSize - m_nPos);
    if (zero) {
        m_nPos += static_cast<int32_t>(static_cast<const char*>(zero) - start) + 1;
    } else {
        // Unterminated: the hidden byte after the end terminates it.
        ENGINE_LOGW(kTag, "CDataArchive::getString: text at %d runs to the end (%d)", m_nPos, m_nSize);
        m_nPos = m_nSize;
    }
    return start;
}

void CDataArchive::writeString(const char* src, int len) {
    if (!__CanAccess(len, "writeString")) return;
    if (len > 0 && !src) return;
    if (len > 0) std::memcpy(m_pData + m_nPos, src, len);
    m_nPos += len;
}

void CDataArchive::writeFloat(const float* value) {
    if (!value || !__CanAccess(4, "writeFloat")) return;
    unsigned char raw[4];
    std::memcpy(raw, value, 4);
    _getInt(raw, reinterpret_cast<unsigned char*>(m_pData + m_nPos));
    m_nPos += 4;
}

void CDataArchive::writeLong(int32_t value) {
    if (!__CanAccess(8, "writeLong")) return;
    unsigned char raw[4];
    std::memcpy(raw, &value, 4);
    std::memset(m_pData + m_nPos, 0, 4);
    _getInt(raw, reinterpret_cast<unsigned char*>(m_pData + m_nPos + 4));
    m_nPos += 8;
}

void CDataArchive::writeDouble(double value) {
    if (!__CanAccess(8, "writeDouble")) return;
    unsigned char raw[8];
    std::memcpy(raw, &value, 8);
    _getLong(raw, reinterpret_cast<unsigned char*>(m_pData + m_nPos));
    m_nPos += 8;
}

void CDataArchive::writeBuffer(const void* src, const std::string& type, int len) {
    writeBuffer(src, type.c_str(), len);
}

void CDataArchive::writeBuffer(const void* src, const char* type, int len) {
    if (!__CanAccess(len, "writeBuffer")) return;
    if (len == 0) return;
    if (!src) return;
    unsigned char* dst = reinterpret_cast<unsigned char*>(m_pData + m_nPos);
    const unsigned char* in = static_cast<const unsigned char*>(src);
    int width = typeWidth(type);
    if (width == 0) {
        std::memmove(dst, in, len);
    } else {
        // The value's bytes are converted in a zero-padded temporary of the type's width; a
        // length beyond the width carries the rest of the source unconverted.
        unsigned char tmp[8] = {0}, converted[8];
        int head = len < width ? len : width;
        std::memcpy(tmp, in, head);
        convert(tmp, converted, width);
        std::memcpy(dst, converted, head);
        if (len > width) std::memmove(dst + width, in + width, len - width);
    }
    m_nPos += len;
}

void CDataArchive::sendData() {
    if (!m_pSocketManager) return;
    if (!m_pBuffer) {
        ENGINE_LOGW(kTag, "CDataArchive::sendData: no buffer to send");
        return;
    }
    int written = m_nPos < m_nSize ? m_nPos : m_nSize;
    m_pSocketManager->SendData(m_pBuffer, written);
    clearup();
}

void CDataArchive::clearup() {
    __Release();
    m_pSocketManager = nullptr;
}

CDataArchive* CDataArchive::copy() {
    CDataArchive* archive = new CDataArchive();
    archive->Init(m_pBuffer, m_pBuffer ? m_nSize : 0);
    return archive;
}

void CDataArchive::disPlay() {
    std::string text;
    if (m_pData) {
        int n = m_nPos < m_nSize ? m_nPos : m_nSize;
        char item[8];
        for (int i = 0; i < n; ++i) {
            std::snprintf(item, sizeof item, "%d,", static_cast<unsigned char>(m_pData[i]));
            text += item;
        }
    }
    engine::showMessageBox(text.c_str(), "show");
}
