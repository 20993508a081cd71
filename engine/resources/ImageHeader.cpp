// PNG: the signature, then the IHDR chunk with width and height as 32-bit big-endian numbers.
// JPEG: SOI, then marker segments up to the first start-of-frame, whose 16-bit height and width
// are what the decoder uses.
#include "engine/resources/ImageHeader.h"

#include <cstring>

namespace engine {
namespace {
uint32_t be32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
uint32_t be16(const uint8_t* p) {
    return (uint32_t(p[0]) << 8) | p[1];
}

bool readPng(const uint8_t* data, size_t size, ImageHeader* out) {
    // 8 signature bytes, chunk length, "IHDR", width, height.
    if (size < 24 || std::memcmp(data + 12, "IHDR", 4) != 0) return false;
    out->width = be32(data + 16);
    out->height = be32(data + 20);
    return true;
}

// Start-of-frame markers: C0-CF but for DHT (C4), JPG (C8) and DAC (CC).
bool isStartOfFrame(uint8_t marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool readJpeg(const uint8_t* data, size_t size, ImageHeader* out) {
    size_t pos = 2;
    while (pos < size) {
        if (data[pos] != 0xFF) return false;
        while (pos < size && data[pos] == 0xFF) ++pos;  // fill bytes
        if (pos >= size) return false;
        uint8_t marker = data[pos++];
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;    // no length
        if (marker == 0xD8 || marker == 0xD9 || marker == 0xDA) return false;  // no frame before
        if (pos + 2 > size) return false;
        size_t length = be16(data + pos);
        if (length < 2) return false;
        if (isStartOfFrame(marker)) {
            // Length, precision, height, width.
            if (length < 7 || pos + 7 > size) return false;
            out->height = be16(data + pos + 3);
            out->width = be16(data + pos + 5);
            return true;
        }
        pos += length;
    }
    return false;
}
}  // namespace

bool readImageHeader(const uint8_t* data, size_t size, ImageHeader* out) {
    static const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    *out = ImageHeader();
    if (!data) return false;
    if (size >= 8 && std::memcmp(data, kPngSignature, 8) == 0) {
        out->format = ImageFormat::Png;
        return readPng(data, size, out);
    }
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) {
        out->format = ImageFormat::Jpeg;
        return readJpeg(data, size, out);
    }
    return false;
}

}  // namespace engine
