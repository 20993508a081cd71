// Archive fuzzer: an archive over the first part of the input, then a program of typed reads,
// writes and cursor moves taken from the rest. No operation may leave the buffer.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "GameClient/net/CDataArchive.h"
#include "engine/base/Log.h"

// Interprets the input as a small program against one archive. The first byte picks the buffer
// size, the next bytes fill the buffer, and the rest is read as pairs of operation code and
// argument. All operations share the archive, its cursor and one scratch block, so each step
// starts from the state the earlier ones left.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (engine::setLogMinimumPriority(engine::LogPriority::Error), true);
    (void)quiet;
    if (size < 1) return 0;
    size_t bufferSize = data[0] % 64;
    // A first byte of 70 asks for 70 % 64 = 6 bytes; if only 4 follow, the buffer takes those 4
    // and no operations remain.
    if (bufferSize > size - 1) bufferSize = size - 1;
    CDataArchive archive;
    archive.Init(reinterpret_cast<const char*>(data + 1), static_cast<int>(bufferSize));
    const uint8_t* op = data + 1 + bufferSize;
    const uint8_t* end = data + size;
    static const char* const types[] = {"int", "UINT", "float", "short", "WORD", "long", "double", "byte"};
    unsigned char scratch[16] = {0};
    // Unsigned: the sum only keeps the reads alive and may wrap.
    volatile uint32_t sink = 0;
    while (op < end) {
        uint8_t code = *op++;
        // The signed cast lets seeks receive negative values: 0xFF becomes -1. A code at the very
        // end has no argument byte and gets 0.
        int arg = op < end ? static_cast<int8_t>(*op++) : 0;
        // The modulus must match the number of cases, so that every byte selects one: 27 runs case
        // 7.
        switch (code % 20) {
            case 0:
                sink += archive.getByte();
                break;
            case 1:
                sink += archive.getTowByte();
                break;
            case 2:
                sink += archive.getInt();
                break;
            case 3:
                sink += archive.getFloat() == 0.0f;
                break;
            case 4:
                sink += archive.getLong();
                break;
            case 5:
                sink += archive.getDouble() > 0.0;
                break;
            case 6:
                sink += static_cast<uint32_t>(std::strlen(archive.getString()));
                break;
            case 7:
                // Masking keeps the length within 0 to 15, inside the 16 scratch bytes, even for
                // negative arguments: -1 & 15 is 15.
                archive.writeString(reinterpret_cast<const char*>(scratch), arg & 15);
                break;
            case 8: {
                float f = static_cast<float>(arg);
                archive.writeFloat(&f);
                break;
            }
            case 9:
                archive.writeLong(arg);
                break;
            case 10:
                archive.writeDouble(arg);
                break;
            case 11:
                // Clearing the sign bit first keeps the index from going negative: -1 becomes 127,
                // and 127 % 8 = 7 picks "byte".
                archive.writeBuffer(scratch, types[(arg & 0x7F) % 8], arg & 15);
                break;
            case 12:
                archive.Seek(arg);
                break;
            case 13:
                archive.SeekTo(arg);
                break;
            case 14:
                sink += archive.Read(scratch, arg & 15);
                break;
            case 15:
                sink += archive.Write(scratch, arg & 15);
                break;
            case 16: {
                CDataArchive* c = archive.copy();
                sink += c->getByte();
                CDataArchive::deleteData(c);
                break;
            }
            case 17: {
                CDataArchive other;
                // The second archive is destroyed at the end of this case while the first stays in
                // use, so the two must not both own one buffer.
                other = archive;
                sink += other.getByte();
                break;
            }
            case 18:
                if (char* rest = archive.GetBuffer()) sink += static_cast<uint32_t>(std::strlen(rest));
                break;
            case 19:
                // Clearing only on a zero argument keeps it rare, so most programs go on working
                // with a filled archive.
                if (arg == 0) archive.clearup();
                break;
        }
    }
    (void)sink;
    return 0;
}
