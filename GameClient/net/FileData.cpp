// The file reader's loads and bounded big-endian reads.
#include "GameClient/net/FileData.h"

#include <cstring>

#include "engine/resources/FileUtils.h"

// Both loaders keep their bytes in m_data with one extra zero behind them and then set m_Buf to
// the start. The numeric reads ask __Has first and move m_Buf only when enough bytes remain, so a
// returned 0 may be data or a refused read.
void FileData::setBufFromFile(const char* path) {
    if (!path) return;
    engine::FileUtils& files = engine::FileUtils::instance();
    std::vector<uint8_t> bytes;
    if (!files.getFileData(files.fullPathForFilename(path), &bytes)) return;
    m_data.assign(bytes.begin(), bytes.end());
    m_data.push_back(0);
    // Set after push_back, which may reallocate m_data and invalidate any pointer taken earlier.
    m_Buf = m_data.data();
}

void FileData::set_m_Buf(const char* text) {
    if (!text) text = "";
    m_data.assign(text, text + std::strlen(text) + 1);
    m_Buf = m_data.data();
}

bool FileData::__Has(int count) const {
    if (!m_Buf || m_data.empty() || m_Buf < m_data.data()) return false;
    // The last byte is the terminating zero, not data.
    const char* end = m_data.data() + m_data.size() - 1;
    // Three loaded bytes with the cursor on the second leave 2: readWord succeeds, readInt returns
    // 0.
    return end - m_Buf >= count;
}

int FileData::readByte() {
    if (!__Has(1)) return 0;
    int value = static_cast<unsigned char>(m_Buf[0]);
    m_Buf += 1;
    return value;
}

int FileData::readWord() {
    if (!__Has(2)) return 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(m_Buf);
    int value = p[0] << 8 | p[1];
    m_Buf += 2;
    return value;
}

int FileData::readInt() {
    if (!__Has(4)) return 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(m_Buf);
    // Unsigned shifts keep a high first byte from overflowing int; FF FF FF FE comes out as -2.
    uint32_t value = static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
                     static_cast<uint32_t>(p[2]) << 8 | p[3];
    m_Buf += 4;
    return static_cast<int32_t>(value);
}
