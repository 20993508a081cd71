// A forward-only reader of big-endian numbers over a file loaded whole into memory, for scripts.
// Reads that would pass the end of the loaded bytes return 0 and leave the cursor.
#pragma once

#include <cstdint>
#include <vector>

class FileData {
public:
    FileData() = default;
    FileData(const FileData&) = delete;
    FileData& operator=(const FileData&) = delete;
    ~FileData() = default;

    // A new reader with no data (null cursor). The caller owns it.
    static FileData* create() { return new FileData(); }

    // Loads the whole file `path` (resolved through the resource search paths) and puts the
    // cursor at its first byte; the previous bytes are released. A missing file changes nothing.
    void setBufFromFile(const char* path);
    // One byte, 0..255.
    int readByte();
    // Two bytes, big-endian, 0..65535.
    int readWord();
    // Four bytes, big-endian, signed.
    int readInt();

    // The text at the cursor, up to the next zero byte (or the end of the data); "" without data.
    const char* get_m_Buf() const { return m_Buf ? m_Buf : ""; }
    // Replaces the data with a copy of `text` (its bytes up to its zero) and points the cursor at
    // it. The copy is owned here, so the cursor never points into memory the caller may free.
    void set_m_Buf(const char* text);

    // The read cursor; null before the first load.
    char* m_Buf = nullptr;

private:
    // True when `count` bytes are left at the cursor.
    bool __Has(int count) const;

    std::vector<char> m_data;  // the loaded bytes plus one zero byte
};
