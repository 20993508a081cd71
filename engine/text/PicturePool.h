// Pixel memory for text pictures, kept from one label to the next. Pictures are made and dropped
// in bursts (a notice flowed again makes hundreds): with memory of their own, the allocator hands
// a dropped burst back to the kernel and the next burst faults every page in again, which costs
// more than drawing the glyphs.
//
// Each block carries at most one surface over its pixels; the pool holds a reference on that
// surface, so the block is free again once every other owner has let go of the surface (its
// reference count is back to one). Blocks are kept up to a byte budget; past it pictures get
// memory of their own. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct SDL_Surface;

namespace engine {

class PicturePool {
public:
    static constexpr size_t kDefaultBudget = 8u << 20;

    static PicturePool& instance();

    // A new RGBA32 surface of w x h pixels (rows of w * 4 bytes), its pixels not cleared; the
    // caller owns it as any surface (SDL_FreeSurface). Null when SDL cannot make one.
    SDL_Surface* create(int w, int h);

    // Frees the blocks no surface uses; busy ones stay until a later release.
    void releaseUnused();
    void setBudget(size_t bytes);
    size_t bytesHeld() const { return m_bytes; }

private:
    struct Block {
        uint8_t* pixels;
        size_t capacity;
        SDL_Surface* surface;  // the pool's reference; null: never used or its surface let go
    };
    static size_t classOf(size_t bytes);
    static size_t capacityOf(size_t sizeClass);
    bool isFree(const Block& b) const;

    std::vector<std::vector<Block>> m_classes;
    size_t m_bytes = 0;
    size_t m_budget = kDefaultBudget;
};

}  // namespace engine
