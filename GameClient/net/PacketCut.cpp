// The length word is unsigned 16-bit big-endian and counts itself.
#include "GameClient/net/PacketCut.h"

PacketCut CutPacket(const char* data, int len) {
    if (len < 2 || !data) return {PacketCut::kNeedMore, 0, 2};
    int length = static_cast<unsigned char>(data[0]) << 8 | static_cast<unsigned char>(data[1]);
    int span = length > 2 ? length : 2;
    if (length > kLargestPacket) return {PacketCut::kTooLarge, length, span};
    return {len < span ? PacketCut::kNeedMore : PacketCut::kPacket, length, span};
}
