// What an image file says about itself before any pixel is decoded: its format and its size in
// pixels, read from the PNG IHDR chunk or the JPEG frame header. Lets a loader refuse an image
// whose header asks for more memory than it may have without the decoder allocating it first.
// Pure byte reading; no dependency.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

enum class ImageFormat { Unknown, Png, Jpeg };

struct ImageHeader {
    ImageFormat format = ImageFormat::Unknown;
    // As declared: PNG's 32-bit fields are reported whole (the format allows 2^31 - 1, a larger
    // value is the loader's to refuse), JPEG's 16-bit ones up to 65535; 0 when the header gives none.
    int64_t width = 0;
    int64_t height = 0;
};

// Reads the format and the declared size from the first bytes of an image file. False (format
// Unknown) when the bytes are neither a PNG nor a JPEG; false with the format set when the header
// is cut short or malformed before the size.
bool readImageHeader(const uint8_t* data, size_t size, ImageHeader* out);

}  // namespace engine
