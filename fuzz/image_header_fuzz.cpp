// Image header fuzzer. Any bytes named as an image (an update can ship any file as login.jpg) go
// through the header reader that decides, before any decoding, whether the picture may be loaded.
// It must never read outside the bytes, and the sizes it reports must be what the formats allow.
#include <cstddef>
#include <cstdint>

#include "engine/resources/ImageHeader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::ImageHeader header;
    const bool ok = engine::readImageHeader(data, size, &header);
    if (ok && header.format == engine::ImageFormat::Unknown) __builtin_trap();
    if (header.width < 0 || header.height < 0) __builtin_trap();
    if (header.format == engine::ImageFormat::Png &&
        (header.width > UINT32_MAX || header.height > UINT32_MAX))
        __builtin_trap();
    if (header.format == engine::ImageFormat::Jpeg && (header.width > 65535 || header.height > 65535))
        __builtin_trap();
    return 0;
}
