// The byte-buffer-with-cursor interface that message bodies are written into and read from.
#pragma once

#include "GameClient/shell/WinTypes.h"

class IArchive {
public:
    // Copies `len` bytes from `src` to the cursor and advances it; 0 (nothing changed) when the
    // write would pass the end of the buffer.
    virtual BOOL Write(const void* src, int len) = 0;
    // Copies `len` bytes from the cursor to `dst` and advances it; 0 when past the end.
    virtual BOOL Read(void* dst, int len) = 0;
    // The unread (or unwritten) rest of the buffer, from the cursor on; null without a buffer.
    virtual char* GetBuffer() = 0;
    // Moves the cursor by `delta`; returns the position before the move, or -1 (cursor kept).
    virtual int Seek(int delta) = 0;
    // Moves the cursor to `pos`; returns the position before the move, or -1 (cursor kept).
    virtual int SeekTo(int pos) = 0;
    // The cursor: after writing, the number of bytes written.
    virtual int GetBufferOffset() = 0;
    // Bytes between the cursor and the end of the buffer.
    virtual int GetLeftBufferLen() = 0;

protected:
    // Archives are owned and deleted as their concrete type, never through this interface.
    ~IArchive() = default;
};
