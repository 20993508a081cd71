// Reused pixel memory for text pictures.
#include "engine/text/PicturePool.h"

#include <SDL.h>

#include <cstdlib>

namespace engine {
namespace {
// Rounds each pixel request up to a size class and lays SDL surfaces over malloc'd blocks kept in
// a list per class. create() reuses a block of that class that only the pool still references,
// adds one while the budget allows, and otherwise lets SDL allocate the pixels.
constexpr size_t kMinClassBytes = 4096;
}

PicturePool& PicturePool::instance() {
    // Never destroyed: textures holding its surfaces may outlive static destruction.
    static PicturePool* pool = new PicturePool();
    return *pool;
}

// Four classes per doubling from 4 KB: a block is at most a quarter bigger than what it holds.
size_t PicturePool::classOf(size_t bytes) {
    size_t sizeClass = 0;
    while (capacityOf(sizeClass) < bytes) ++sizeClass;
    return sizeClass;
}

size_t PicturePool::capacityOf(size_t sizeClass) {
    const size_t base = kMinClassBytes << (sizeClass / 4);
    // Class 5 gives base 8192 plus one quarter, 10240 bytes, so a request of 10000 bytes lands
    // there.
    return base + base / 4 * (sizeClass % 4);
}

bool PicturePool::isFree(const Block& b) const {
    return !b.surface || b.surface->refcount == 1;
}

SDL_Surface* PicturePool::create(int w, int h) {
    if (w <= 0 || h <= 0) return nullptr;
    const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
    // The 1 GB cap also keeps the row length w * 4 within an int.
    if (bytes <= m_budget && bytes <= (size_t(1) << 30)) {
        const size_t sizeClass = classOf(bytes);
        if (m_classes.size() <= sizeClass) m_classes.resize(sizeClass + 1);
        std::vector<Block>& blocks = m_classes[sizeClass];
        Block* chosen = nullptr;
        for (Block& b : blocks) {
            if (isFree(b)) {
                chosen = &b;
                break;
            }
        }
        const size_t capacity = capacityOf(sizeClass);
        if (!chosen && m_bytes + capacity <= m_budget) {
            if (auto* pixels = static_cast<uint8_t*>(std::malloc(capacity))) {
                blocks.push_back(Block{pixels, capacity, nullptr});
                m_bytes += capacity;
                // Taken after push_back, which may move the blocks.
                chosen = &blocks.back();
            }
        }
        if (chosen) {
            // SDL does not free pixels it was handed, so the block's memory outlives this surface.
            if (chosen->surface) SDL_FreeSurface(chosen->surface);  // the pool's last reference
            chosen->surface = nullptr;
            SDL_Surface* s =
                SDL_CreateRGBSurfaceWithFormatFrom(chosen->pixels, w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
            if (s) {
                // The count is now 2; the caller's SDL_FreeSurface brings it to 1, which isFree()
                // reads as free.
                ++s->refcount;  // the pool's reference
                chosen->surface = s;
                return s;
            }
        }
    }
    return SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
}

void PicturePool::releaseUnused() {
    for (std::vector<Block>& blocks : m_classes) {
        size_t kept = 0;
        for (Block& b : blocks) {
            if (isFree(b)) {
                if (b.surface) SDL_FreeSurface(b.surface);
                std::free(b.pixels);
                m_bytes -= b.capacity;
            } else {
                // Moving a Block is harmless to its users: surfaces point at the pixels, not at
                // the Block.
                blocks[kept++] = b;
            }
        }
        blocks.resize(kept);
    }
}

void PicturePool::setBudget(size_t bytes) {
    m_budget = bytes;
    // Busy blocks can leave m_bytes above the budget; create() then adds no block until enough are
    // released.
    if (m_bytes > m_budget) releaseUnused();
}

}  // namespace engine
