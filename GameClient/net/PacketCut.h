// Cutting the incoming byte stream into packets: the one reading of the length word (unsigned
// 16-bit big-endian, counting itself), shared by the receive thread and the stream reassembly
// (OnRecv), and fuzzed on its own.
#pragma once

// What the bytes at a packet boundary hold.
struct PacketCut {
    enum Status {
        kNeedMore,  // fewer than `span` bytes are there
        kPacket,    // a whole packet of `span` bytes is there
        kTooLarge,  // the length word is above the largest packet; the packet spans `span` bytes
    };
    Status status;
    int length;  // the length word; 0 while fewer than its 2 bytes are there
    // Stream bytes the packet takes: the length word, but never less than the word itself (a
    // packet that claims 0 or 1 byte still takes 2). 2 while the length word is incomplete.
    int span;
};

// Largest message body accepted; the largest packet is this plus the length word.
#define MAX_RECVBUF_LEN 64000
const int kLargestPacket = MAX_RECVBUF_LEN + 2;

// Looks at the `len` bytes at `data`, which start at a packet boundary. A length word above
// kLargestPacket gives kTooLarge however many of its bytes are there; packets of 2 bytes or fewer
// come out as kPacket for the caller to refuse. Reads only the first two bytes; `data` may be null
// when `len` is 0. Inline: the receive thread calls it once per packet.
inline PacketCut CutPacket(const char* data, int len) {
    if (len < 2 || !data) return {PacketCut::kNeedMore, 0, 2};
    int length = static_cast<unsigned char>(data[0]) << 8 | static_cast<unsigned char>(data[1]);
    int span = length > 2 ? length : 2;
    if (length > kLargestPacket) return {PacketCut::kTooLarge, length, span};
    return {len < span ? PacketCut::kNeedMore : PacketCut::kPacket, length, span};
}
