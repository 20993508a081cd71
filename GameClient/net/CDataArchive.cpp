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

// Packs values into a heap buffer in big-endian order and reads them back, with one position
// shared by reads and writes. An access that is refused leaves the position alone; a successful
// one moves it past the bytes used. A default-constructed archive, like this global, has no buffer
// until Init allocates one and looks up the socket manager. sendData passes on the bytes before
// the position and then releases both, so Init has to come before the next use.
CDataArchive g_dataArchive;

namespace {
const char* const kTag = "net";

// The probe runs once; the result cannot change while the program runs.
bool probeBigEndian() {
    uint32_t value = 0x12345678;
    unsigned char bytes[4];
    std::memcpy(bytes, &value, 4);
    // A little-endian host stores 0x12345678 as 78 56 34 12, a big-endian one as 12 34 56 78.
    if (bytes[0] == 0x78 && bytes[1] == 0x56) return false;
    if (bytes[0] == 0x12 && bytes[1] == 0x34) {
        ENGINE_LOGI(kTag, "it is big");
        return true;
    }
    return false;
}

// The byte order is fixed when the program is built; the run-time probe agrees with it.
constexpr bool kBigEndianHost = __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__;

// On a little-endian host 0x1234 becomes 0x3412, whose bytes in memory are 12 34. The overloads
// let loadBig and storeBig pick the swap by the type's width.
inline uint16_t toBig(uint16_t v) {
    return kBigEndianHost ? v : __builtin_bswap16(v);
}
inline uint32_t toBig(uint32_t v) {
    return kBigEndianHost ? v : __builtin_bswap32(v);
}
inline uint64_t toBig(uint64_t v) {
    return kBigEndianHost ? v : __builtin_bswap64(v);
}

// The value of type U whose big-endian bytes are at `p` (and the reverse); the conversion is its
// own inverse.
template <typename U>
inline U loadBig(const void* p) {
    U v;
    std::memcpy(&v, p, sizeof v);
    return toBig(v);
}
template <typename U>
inline void storeBig(void* p, U v) {
    v = toBig(v);
    std::memcpy(p, &v, sizeof v);
}

// Host order to big-endian (and back) of `width` bytes; `src` and `dst` may overlap.
template <typename U>
inline void convertValue(const unsigned char* src, unsigned char* dst) {
    // The whole value is loaded before anything is stored, which is what makes overlapping or
    // identical pointers work. memcpy also removes any alignment requirement.
    U v;
    std::memcpy(&v, src, sizeof v);
    storeBig(dst, v);
}
void convert(const unsigned char* src, unsigned char* dst, int width) {
    switch (width) {
        case 2:
            convertValue<uint16_t>(src, dst);
            break;
        case 4:
            convertValue<uint32_t>(src, dst);
            break;
        // Callers pass only 2, 4 or 8, so this is the 8-byte case.
        default:
            convertValue<uint64_t>(src, dst);
            break;
    }
}

// Conversion width of a writeBuffer type name; 0 = raw bytes. The first letter picks the one
// name it can be.
int typeWidth(const char* type) {
    if (!type) return 0;
    switch (type[0]) {
        case 'i':
            // strcmp gives 0 on a match, so the match takes the second value; another name with
            // the same first letter is written raw.
            return std::strcmp(type, "int") ? 0 : 4;
        case 'U':
            return std::strcmp(type, "UINT") ? 0 : 4;
        case 'f':
            return std::strcmp(type, "float") ? 0 : 4;
        case 's':
            return std::strcmp(type, "short") ? 0 : 2;
        case 'W':
            return std::strcmp(type, "WORD") ? 0 : 2;
        case 'l':
            return std::strcmp(type, "long") ? 0 : 8;
        case 'd':
            return std::strcmp(type, "double") ? 0 : 8;
        default:
            return 0;
    }
}

// A double to a 32-bit integer, toward zero; out-of-range values saturate and NaN gives 0 (what
// the phone's conversion instruction does), instead of undefined behaviour.
int32_t truncateToInt32(double value) {
    // Has to come first: NaN fails both range comparisons and would reach the cast.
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

// The delegated constructor nulls the pointers first, so the release inside __Allocate has nothing
// to free.
CDataArchive::CDataArchive(int size) : CDataArchive() {
    __Allocate(size);
    m_pSocketManager = globalSocketManager();
}

CDataArchive::CDataArchive(const char* src, int size) : CDataArchive(size) {
    // Uses m_nSize, not the argument, because __Allocate turns a negative size into 0.
    if (src && m_pBuffer && m_nSize > 0) std::memcpy(m_pBuffer, src, m_nSize);
}

CDataArchive::CDataArchive(const CDataArchive& other) : CDataArchive() {
    *this = other;
}

CDataArchive& CDataArchive::operator=(const CDataArchive& other) {
    if (this == &other) return *this;
    char* copy = nullptr;
    if (other.m_pBuffer) {
        // The extra byte is the hidden zero after the data, which getString relies on. Copying
        // before __Release keeps the old contents intact if the allocation throws.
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
    // One byte more than asked for, all zeroed, so text that fills the buffer still ends in a
    // zero. Size 0 therefore also gives a non-null buffer.
    m_pBuffer = m_pData = new char[static_cast<size_t>(size) + 1]();
    m_nSize = size;
    m_nPos = 0;
}

void CDataArchive::__Release() {
    delete[] m_pBuffer;
    m_pBuffer = m_pData = nullptr;
}

bool CDataArchive::__Refuse(int len, const char* what) const {
    if (!m_pData)
        ENGINE_LOGW(kTag, "CDataArchive::%s: no buffer", what);
    else
        ENGINE_LOGW(kTag, "CDataArchive::%s: %d bytes at %d pass the end (%d)", what, len, m_nPos, m_nSize);
    return false;
}

void CDataArchive::Init(const char* src, int size) {
    // Unlike the sizing constructor, which falls back to an empty buffer, this keeps the current
    // buffer and position on a negative size.
    if (size < 0) {
        ENGINE_LOGW(kTag, "CDataArchive::Init: refused a size of %d", size);
        return;
    }
    // Frees the old buffer before the copy below, so src must not point into this archive.
    __Allocate(size);
    if (src && size > 0) std::memcpy(m_pBuffer, src, size);
    // Needed again after clearup, which drops the manager.
    if (!m_pSocketManager) m_pSocketManager = globalSocketManager();
}

BOOL CDataArchive::Write(const void* src, int len) {
    if (!__CanAccess(len, "Write")) return FALSE;
    if (len > 0) {
        // A null source fails only when there are bytes to copy; a zero-length write succeeds
        // without one.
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
    // Added in 64 bits so a large delta cannot overflow. With size 10 and position 4, a delta of 6
    // moves to 10, the end, and returns 4; a delta of 7 returns -1 and moves nothing.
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
    if (!__CanAccess(1, "Read")) return 0;
    // Unsigned, so byte FF gives 255 and not -1. A refused read gives 0, which looks the same as a
    // stored 0.
    return static_cast<unsigned char>(m_pData[m_nPos++]);
}

short CDataArchive::getTowByte() {
    if (!__CanAccess(2, "Read")) return 0;
    uint16_t v = loadBig<uint16_t>(m_pData + m_nPos);
    m_nPos += 2;
    // The signed cast restores negatives: bytes FF FE load as 0xFFFE and return -2.
    return static_cast<int16_t>(v);
}

int CDataArchive::getInt() {
    if (!__CanAccess(4, "Read")) return 0;
    uint32_t v = loadBig<uint32_t>(m_pData + m_nPos);
    m_nPos += 4;
    return static_cast<int32_t>(v);
}

float CDataArchive::getFloat() {
    if (!__CanAccess(4, "Read")) return 0.0f;
    uint32_t v = loadBig<uint32_t>(m_pData + m_nPos);
    m_nPos += 4;
    float value;
    std::memcpy(&value, &v, 4);
    return value;
}

int32_t CDataArchive::getLong() {
    if (!__CanAccess(8, "Read")) return 0;
    // The field takes 8 bytes but only the low half, the last four in big-endian order, is
    // returned: 00 00 00 01 00 00 00 05 gives 5.
    uint32_t v = loadBig<uint32_t>(m_pData + m_nPos + 4);
    m_nPos += 8;
    return static_cast<int32_t>(v);
}

double CDataArchive::getDouble() {
    if (!__CanAccess(8, "Read")) return 0.0;
    uint64_t v = loadBig<uint64_t>(m_pData + m_nPos);
    m_nPos += 8;
    double value;
    std::memcpy(&value, &v, 8);
    // The fraction is dropped although the result is a double: a stored 2.75 reads back as 2.0.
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
        // Steps over the terminator too: for "ab" at position 0 the next read starts at 3. The
        // returned pointer lies inside the buffer and dies with it.
        m_nPos += static_cast<int32_t>(static_cast<const char*>(zero) - start) + 1;
    } else {
        // Unterminated: the hidden byte after the end terminates it.
        ENGINE_LOGW(kTag, "CDataArchive::getString: text at %d runs to the end (%d)", m_nPos, m_nSize);
        m_nPos = m_nSize;
    }
    return start;
}

// Writes exactly len bytes and adds no terminator or length. For getString to find the end, len
// has to include the zero, as 4 for "abc".
void CDataArchive::writeString(const char* src, int len) {
    if (!__CanAccess(len, "writeString")) return;
    if (len > 0 && !src) return;
    if (len > 0) std::memcpy(m_pData + m_nPos, src, len);
    m_nPos += len;
}

void CDataArchive::writeFloat(const float* value) {
    if (!value || !__CanAccess(4, "writeFloat")) return;
    uint32_t v;
    std::memcpy(&v, value, 4);
    storeBig(m_pData + m_nPos, v);
    m_nPos += 4;
}

void CDataArchive::writeLong(int32_t value) {
    if (!__CanAccess(8, "writeLong")) return;
    // Going through uint32_t fills the high half with zeros instead of the sign: -1 is written as
    // 00 00 00 00 FF FF FF FF, and getLong still returns -1.
    storeBig(m_pData + m_nPos, static_cast<uint64_t>(static_cast<uint32_t>(value)));
    m_nPos += 8;
}

void CDataArchive::writeDouble(double value) {
    if (!__CanAccess(8, "writeDouble")) return;
    uint64_t v;
    std::memcpy(&v, &value, 8);
    // Keeps all 64 bits of the value; the truncation happens only in getDouble.
    storeBig(m_pData + m_nPos, v);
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
    if (width == len) {
        convert(in, dst, width);  // the usual call: exactly one value of the type
    } else if (width == 0) {
        // A null or unlisted type name ends here and the bytes keep their order.
        std::memmove(dst, in, len);
    } else {
        // The value's bytes are converted in a zero-padded temporary of the type's width; a
        // length beyond the width carries the rest of the source unconverted.
        unsigned char tmp[8] = {0}, converted[8];
        int head = len < width ? len : width;
        std::memcpy(tmp, in, head);
        convert(tmp, converted, width);
        std::memcpy(dst, converted, head);
        // With "short" and 6 bytes, the first 2 are converted and the other 4 are copied as they
        // are.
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
    // Only the part before the position goes out: 10 bytes written into a buffer of 64 send 10.
    // Seeking back before sending shortens the message.
    int written = m_nPos < m_nSize ? m_nPos : m_nSize;
    m_pSocketManager->SendData(m_pBuffer, written);
    // Frees the buffer as soon as SendData returns. The early return without a manager keeps it.
    clearup();
}

void CDataArchive::clearup() {
    __Release();
    m_pSocketManager = nullptr;
}

CDataArchive* CDataArchive::copy() {
    CDataArchive* archive = new CDataArchive();
    // The copy starts at position 0, whereas assignment keeps the position. Without a buffer here
    // it gets an empty one. The caller owns the new archive.
    archive->Init(m_pBuffer, m_pBuffer ? m_nSize : 0);
    return archive;
}

void CDataArchive::disPlay() {
    std::string text;
    if (m_pData) {
        int n = m_nPos < m_nSize ? m_nPos : m_nSize;
        char item[8];
        for (int i = 0; i < n; ++i) {
            // The longest item, "255,", needs 5 characters with its zero, so 8 are enough; the
            // unsigned cast keeps bytes from 80 up from printing as negative.
            std::snprintf(item, sizeof item, "%d,", static_cast<unsigned char>(m_pData[i]));
            text += item;
        }
    }
    engine::showMessageBox(text.c_str(), "show");
}
