// A message body in the making or being read: an owned byte buffer with a cursor. Every
// multi-byte value is big-endian in the buffer whatever the host's order. No access ever leaves
// the buffer: a read or write that would pass its end (or any access without a buffer) is refused,
// leaves the cursor where it was, logs one line under "archive" and yields 0 / an empty string.
// Main thread only.
#pragma once

#include <string>

#include "GameClient/net/IArchive.h"

class ISocketManager;

class CDataArchive : public IArchive {
public:
    // No buffer, cursor 0, size 0, no socket manager.
    CDataArchive();
    // A zero-filled buffer of `size` bytes; the socket manager is g_GlobalClient's.
    explicit CDataArchive(int size);
    // As above, with the `size` bytes at `src` copied in (a null `src` leaves zeros).
    CDataArchive(const char* src, int size);
    // Copies never share a buffer: the copy owns a duplicate with the same cursor and size.
    CDataArchive(const CDataArchive& other);
    CDataArchive& operator=(const CDataArchive& other);
    virtual ~CDataArchive();

    // Replaces the buffer with a zero-filled one of `size` bytes holding a copy of `size` bytes
    // at `src` (zeros when `src` is null); cursor to 0. Takes g_GlobalClient's socket manager
    // when none is set. A negative size is refused (nothing changes).
    void Init(const char* src, int size);

    BOOL Write(const void* src, int len) override;
    BOOL Read(void* dst, int len) override;
    char* GetBuffer() override;
    int Seek(int delta) override;
    int SeekTo(int pos) override;
    int GetBufferOffset() override { return m_nPos; }
    int GetLeftBufferLen() override { return m_nSize - m_nPos; }

    // Typed reads at the cursor; each advances by its width.
    int getByte();       // 0..255
    short getTowByte();  // big-endian 16-bit, signed
    int getInt();        // big-endian 32-bit, signed
    float getFloat();    // big-endian IEEE single
    int32_t getLong();   // the low 32 bits (last four bytes) of a big-endian 64-bit value
    double getDouble();  // big-endian double truncated toward zero to 32 bits
    // Pointer into the buffer at a zero-terminated text; the cursor moves past its zero byte.
    // A text that runs to the end of the buffer without one is returned whole (the buffer always
    // has a hidden zero byte after its end). "" when nothing is left to read. Valid until the
    // buffer is released.
    const char* getString();

    // Exactly `len` bytes from `src`, no length prefix; refused as a whole when they do not fit.
    void writeString(const char* src, int len);
    void writeFloat(const float* value);
    // Four zero bytes, then the 32-bit value big-endian (zero-extended: -1 is 00 00 00 00 FF..FF).
    void writeLong(int32_t value);
    void writeDouble(double value);
    // `len` bytes from `src`, converted to big-endian by `type`: "int", "UINT", "float" reverse
    // the first 4 bytes, "short", "WORD" the first 2, "long", "double" the first 8; any other
    // type copies the bytes raw. Refused as a whole when `len` bytes do not fit.
    void writeBuffer(const void* src, const std::string& type, int len);
    void writeBuffer(const void* src, const char* type, int len);

    // b + 256 for a negative b, else b.
    static int Byte2Int(int b) { return b < 0 ? b + 256 : b; }
    // Hands the bytes written so far to the socket manager's SendData, then clearup(). Without a
    // socket manager or without a buffer nothing happens.
    void sendData();
    // Releases the buffer; the cursor and size values are kept, but nothing can be read or written
    // until the next Init.
    void clearup();
    // The owned buffer (null when none).
    char* getDataBuffer() { return m_pBuffer; }
    void setSocketManager(ISocketManager* manager) { m_pSocketManager = manager; }
    ISocketManager* getSocketManager() const { return m_pSocketManager; }
    // A new archive holding a copy of the whole buffer, cursor 0, with g_GlobalClient's socket
    // manager. The caller owns it (deleteData).
    CDataArchive* copy();
    static void deleteData(CDataArchive* archive) { delete archive; }
    // True when the host stores integers most significant byte first.
    static bool isBigEdian();
    // Shows the written bytes as "%d," decimals in the engine's message box titled "show".
    void disPlay();
    void setEmpty(bool empty) { m_bEmpty = empty; }
    bool isEmpty() const { return m_bEmpty; }
    // Size of the buffer in bytes.
    int GetSize() const { return m_nSize; }

    // Host/big-endian conversion of 2, 4 or 8 bytes (its own inverse).
    static void _getShort(const unsigned char* src, unsigned char* dst);
    static void _getInt(const unsigned char* src, unsigned char* dst);
    static void _getLong(const unsigned char* src, unsigned char* dst);

private:
    // True when `len` bytes can be accessed at the cursor; logs the refusal otherwise. Inline:
    // every typed field passes here.
    bool __CanAccess(int len, const char* what) const {
        if (m_pData && len >= 0 && m_nPos >= 0 && len <= m_nSize - m_nPos) return true;
        return __Refuse(len, what);
    }
    // Logs why `len` bytes at the cursor cannot be accessed; false.
    bool __Refuse(int len, const char* what) const;
    // Allocates `size` zero bytes plus the hidden terminating zero byte.
    void __Allocate(int size);
    void __Release();

    int32_t m_nPos;
    int32_t m_nSize;
    char* m_pData;
    char* m_pBuffer;
    ISocketManager* m_pSocketManager;
    bool m_bEmpty;
};

// The archive that holds a delivered packet during its notification.
extern CDataArchive g_dataArchive;
