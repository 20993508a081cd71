// Texture pixels live in an RGBA32 SDL surface; SDL_image decodes the files once their header
// says they are a PNG or JPEG of an acceptable size.
#include "engine/resources/Texture2D.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/resources/ImageHeader.h"

namespace engine {
namespace {
const char* kTag = "resources";

// Replaces the contents of *out with the whole file. An empty file counts as a successful read and
// leaves *out empty; after a read error *out may hold the part that was read, so callers use it
// only on true.
bool readFile(const std::string& path, std::vector<uint8_t>* out) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    out->clear();
    uint8_t buffer[16384];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out->insert(out->end(), buffer, buffer + n);
    // fread returns 0 both at the end of the file and on an error; ferror tells the two apart, and
    // must be asked before fclose.
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

// Converts to RGBA32 (R, G, B, A bytes in memory order); frees the input. Null on failure.
SDL_Surface* toRgba(SDL_Surface* surface) {
    if (!surface) return nullptr;
    // The same surface comes back when no conversion is needed, so the caller owns exactly one
    // surface afterwards and must drop its old pointer in either case.
    if (surface->format->format == SDL_PIXELFORMAT_RGBA32) return surface;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    return converted;
}
}  // namespace

Texture2D::Texture2D() = default;

Texture2D::~Texture2D() {
    releaseBackendHandle();
    if (m_surface) SDL_FreeSurface(m_surface);
}

// The slot keeps the renderer's serial number, not a pointer, so a renderer that is gone is looked
// up as null and its handle is simply forgotten. Clearing the slot makes a second call harmless.
void Texture2D::releaseBackendHandle() {
    if (m_slot.handle) {
        if (Renderer* r = Renderer::fromSerial(m_slot.rendererSerial)) r->releaseTextureHandle(m_slot.handle);
    }
    m_slot = BackendSlot();
}

// Takes ownership of rgba and is where the init calls and reload() end up, so surface, size and
// version change together. Null leaves a 0 x 0 texture. The old surface is freed first, so rgba
// must not be the surface already held.
void Texture2D::replaceSurface(SDL_Surface* rgba) {
    if (m_surface) SDL_FreeSurface(m_surface);
    m_surface = rgba;
    m_width = rgba ? rgba->w : 0;
    m_height = rgba ? rgba->h : 0;
    // A new size needs a new backend object, not just an upload.
    releaseBackendHandle();
    // m_version starts at 1 and a cleared slot has version 0, so the new pixels cannot match the
    // slot that was just reset.
    markPixelsChanged();
}

// Owns the surface from the moment of the call: each path frees it, converts it or keeps it. The
// texture's current pixels are touched only once the conversion has succeeded.
bool Texture2D::initWithSurface(SDL_Surface* surface) {
    if (!surface) return false;
    if (surface->w <= 0 || surface->h <= 0 || surface->w > kMaxSide || surface->h > kMaxSide) {
        if (!m_quietLoad) ENGINE_LOGE(kTag, "image size %dx%d refused", surface->w, surface->h);
        SDL_FreeSurface(surface);
        return false;
    }
    SDL_Surface* rgba = toRgba(surface);
    if (!rgba) {
        if (!m_quietLoad) ENGINE_LOGE(kTag, "pixel conversion failed: %s", SDL_GetError());
        return false;
    }
    replaceSurface(rgba);
    return true;
}

bool Texture2D::initWithImageData(const uint8_t* data, size_t size, const std::string& nameForLog) {
    // The upper limit is there because SDL_RWFromConstMem takes the size as an int.
    if (!data || size == 0 || size > static_cast<size_t>(INT32_MAX)) {
        if (!m_quietLoad) ENGINE_LOGE(kTag, "cannot decode image \"%s\": no data", nameForLog.c_str());
        return false;
    }
    // The decoders allocate what the header declares before reading a pixel: a few bytes could
    // ask for gigabytes. The size is checked first, and the file goes to the decoder of the format
    // its header was read as (SDL_image would try every format it knows).
    ImageHeader header;
    if (!readImageHeader(data, size, &header)) {
        if (!m_quietLoad)
            ENGINE_LOGE(kTag, "cannot decode image \"%s\": %s", nameForLog.c_str(),
                        header.format == ImageFormat::Unknown ? "not a PNG or JPEG image"
                                                              : "its header is cut short or broken");
        return false;
    }
    // Sides from 1 to 16384 pass; a declared 16385 x 10 stops here, before the decoder allocates
    // anything.
    if (header.width <= 0 || header.height <= 0 || header.width > kMaxSide || header.height > kMaxSide) {
        if (!m_quietLoad)
            ENGINE_LOGE(kTag, "image \"%s\" declares %lldx%lld pixels, outside 1..%d: not decoded",
                        nameForLog.c_str(), static_cast<long long>(header.width),
                        static_cast<long long>(header.height), kMaxSide);
        return false;
    }
    // The stream reads straight from data without copying it, so the buffer has to stay alive
    // until the decoder returns. Closing the stream does not free that buffer.
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    SDL_Surface* surface = nullptr;
    if (rw) {
        surface = header.format == ImageFormat::Png ? IMG_LoadPNG_RW(rw) : IMG_LoadJPG_RW(rw);
        SDL_RWclose(rw);
    }
    if (!surface) {
        if (!m_quietLoad)
            ENGINE_LOGE(kTag, "cannot decode image \"%s\": %s", nameForLog.c_str(), IMG_GetError());
        return false;
    }
    // The first check used the sizes the header declared, this one uses what the decoder really
    // produced. initWithSurface() has the same limit, but its log line cannot name the image.
    if (surface->w > kMaxSide || surface->h > kMaxSide) {
        if (!m_quietLoad)
            ENGINE_LOGE(kTag, "image \"%s\" is %dx%d, larger than %d", nameForLog.c_str(), surface->w,
                        surface->h, kMaxSide);
        SDL_FreeSurface(surface);
        return false;
    }
    // No SDL_FreeSurface on failure here: initWithSurface() has already disposed of the surface,
    // and freeing it again would be a double free.
    if (!initWithSurface(surface)) {
        if (!m_quietLoad) ENGINE_LOGE(kTag, "cannot use image \"%s\"", nameForLog.c_str());
        return false;
    }
    return true;
}

bool Texture2D::initWithImageFile(const std::string& fullPath) {
    return initWithImageFile(fullPath, nullptr);
}

// A non-null result means the caller does its own logging. A file that cannot be read gives
// Unreadable; one that is read but not decoded, including an empty one, gives Broken.
bool Texture2D::initWithImageFile(const std::string& fullPath, LoadResult* result) {
    std::vector<uint8_t> bytes;
    if (!readFile(fullPath, &bytes)) {
        if (result)
            *result = LoadResult::Unreadable;
        else
            ENGINE_LOGE(kTag, "cannot read image \"%s\"", fullPath.c_str());
        return false;
    }
    // The flag silences the log lines of initWithImageData() and initWithSurface() for this one
    // call; it is cleared right after, so later direct inits log again.
    m_quietLoad = result != nullptr;
    const bool decoded = initWithImageData(bytes.data(), bytes.size(), fullPath);
    m_quietLoad = false;
    if (result) *result = decoded ? LoadResult::Loaded : LoadResult::Broken;
    if (!decoded) return false;
    // Set only after success, so a failed load keeps the earlier path along with the earlier
    // pixels, and reload() still matches them.
    m_path = fullPath;
    return true;
}

bool Texture2D::initWithPixels(const uint8_t* rgba, int width, int height) {
    if (!rgba || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return false;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    // Rows are copied one at a time because the surface's pitch may be larger than width * 4,
    // while the source is tightly packed. With width 100, row 2 starts at source byte 800 and at 2
    // * pitch in the surface.
    for (int y = 0; y < height; ++y) {
        std::memcpy(static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch,
                    rgba + static_cast<size_t>(y) * width * 4, static_cast<size_t>(width) * 4);
    }
    replaceSurface(s);
    return true;
}

bool Texture2D::initEmpty(int width, int height) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return false;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    // Zero in all four channels is transparent black; clearing pitch * height covers row padding
    // as well.
    std::memset(s->pixels, 0, static_cast<size_t>(s->pitch) * height);
    replaceSurface(s);
    return true;
}

bool Texture2D::reload() {
    if (m_path.empty()) return false;
    std::string path = m_path;
    // Decoding into a separate texture keeps the current pixels intact when the file no longer
    // loads.
    Texture2D fresh;
    if (!fresh.initWithImageFile(path)) return false;
    SDL_Surface* s = fresh.m_surface;
    // The surface now belongs to this texture; without the null, fresh's destructor would free it
    // while it is in use here.
    fresh.m_surface = nullptr;
    replaceSurface(s);
    return true;
}

bool Texture2D::saveToPNG(const std::string& path) const {
    if (!m_surface) {
        ENGINE_LOGE(kTag, "cannot save \"%s\": empty texture", path.c_str());
        return false;
    }
    if (IMG_SavePNG(m_surface, path.c_str()) != 0) {
        ENGINE_LOGE(kTag, "cannot save \"%s\": %s", path.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

Color4B Texture2D::pixelAt(int x, int y) const {
    if (!m_surface || x < 0 || y < 0 || x >= m_width || y >= m_height) return Color4B(0, 0, 0, 0);
    // Rows are pitch bytes apart and pixels 4 bytes apart: with a pitch of 40, pixel (3, 2) starts
    // at byte 2 * 40 + 3 * 4 = 92.
    const uint8_t* p = static_cast<const uint8_t*>(m_surface->pixels) +
                       static_cast<size_t>(y) * m_surface->pitch + static_cast<size_t>(x) * 4;
    return Color4B(p[0], p[1], p[2], p[3]);
}

// The pointer is valid only until the surface is replaced or the texture destroyed, so it should
// not be kept across an init call or reload().
const uint8_t* Texture2D::pixels() const {
    return m_surface ? static_cast<const uint8_t*>(m_surface->pixels) : nullptr;
}

}  // namespace engine
