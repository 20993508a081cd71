// An image in memory: RGBA pixels (one pixel per design point) that renderers upload on first use.
// Made from image files (PNG, JPEG through SDL_image), from rendered text, or as a render target.
// The pixels stay in memory, so a texture outlives any renderer and can be read back in tests.
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Size.h"
#include "engine/resources/LoadResult.h"

struct SDL_Surface;

namespace engine {

class Texture2D : public Ref {
public:
    // Largest width or height accepted, in pixels; bigger images are refused with a log line.
    static constexpr int kMaxSide = 16384;

    // An empty texture (0 x 0) until one of the init calls succeeds. Not autoreleased.
    Texture2D();
    ~Texture2D() override;

    // Decodes a PNG or JPEG file image held in memory. `nameForLog` names it in the log line
    // written when the data is not an image. An image whose header declares a side past kMaxSide
    // is refused before decoding. False leaves the texture unchanged.
    bool initWithImageData(const uint8_t* data, size_t size, const std::string& nameForLog);
    // Reads and decodes an image file (a full path). False + one log line naming the file.
    bool initWithImageFile(const std::string& fullPath);
    // The same, writing no log line: *result tells how it went.
    bool initWithImageFile(const std::string& fullPath, LoadResult* result);
    // Copies `width` x `height` RGBA pixels, rows top to bottom.
    bool initWithPixels(const uint8_t* rgba, int width, int height);
    // Takes ownership of an SDL surface (converted to RGBA when needed). Null or an oversized
    // surface: false (the surface is freed either way).
    bool initWithSurface(SDL_Surface* surface);
    // A transparent texture of the given size (render targets).
    bool initEmpty(int width, int height);

    // Re-reads the file the texture came from (after the graphics context was lost). False for
    // textures that did not come from a file, or when the file no longer loads (pixels then kept).
    bool reload();

    int getPixelsWide() const { return m_width; }
    int getPixelsHigh() const { return m_height; }
    // Size in points (equal to pixels in this engine).
    Size getContentSize() const { return Size(static_cast<float>(m_width), static_cast<float>(m_height)); }
    // The full path of the file it came from; empty otherwise.
    const std::string& getPath() const { return m_path; }
    void setPath(const std::string& path) { m_path = path; }

    // Sampling when stretched: linear (default) or nearest.
    void setAntiAliasTexParameters() { m_linear = true; }
    void setAliasTexParameters() { m_linear = false; }
    bool isLinearFiltered() const { return m_linear; }

    // Writes the pixels as a PNG file. False + log line on failure (or for an empty texture).
    bool saveToPNG(const std::string& path) const;

    // The pixel at (x, y), origin top-left; transparent black outside the texture.
    Color4B pixelAt(int x, int y) const;
    // The RGBA pixels (width * height * 4 bytes, rows top to bottom); null for an empty texture.
    const uint8_t* pixels() const;
    // The surface holding the pixels (RGBA32); null when empty. Backends read it; writers must call
    // markPixelsChanged() afterwards.
    SDL_Surface* surface() const { return m_surface; }
    // Increments the content version so renderers upload the pixels again.
    void markPixelsChanged() { ++m_version; }
    uint64_t contentVersion() const { return m_version; }

    // A renderer's cached upload of this texture. Only renderer backends use it.
    struct BackendSlot {
        uint64_t rendererSerial = 0;  // which renderer made `handle`
        void* handle = nullptr;
        uint64_t version = 0;   // contentVersion() that `handle` shows
        bool isTarget = false;  // made as a render target
    };
    BackendSlot& backendSlot() { return m_slot; }
    // Frees the cached upload (if its renderer is still alive).
    void releaseBackendHandle();

private:
    void replaceSurface(SDL_Surface* rgba);

    bool m_quietLoad = false;  // an init for a caller that logs for itself
    SDL_Surface* m_surface = nullptr;
    int m_width = 0;
    int m_height = 0;
    std::string m_path;
    bool m_linear = true;
    uint64_t m_version = 1;
    BackendSlot m_slot;
};

}  // namespace engine
