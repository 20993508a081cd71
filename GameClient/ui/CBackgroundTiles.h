// CBackgroundTiles: many tiles cut from one texture, drawn by one node. A general window's tiled
// edges and centre can need hundreds of thousands of tiles (tiny pieces over a big window); a node
// per tile would cost far more memory and time than a small record per tile. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene/Sprite.h"

class CBackgroundTiles : public engine::Sprite {
public:
    // One tile: the part (srcX, srcY, w, h) of the texture (pixels, origin top-left) shown at
    // (x, y) in the node's space (points, origin bottom-left).
    struct Tile {
        int32_t x, y, w, h, srcX, srcY;
    };

    // A node drawing tiles of `texture` (retained); null without a texture.
    static CBackgroundTiles* create(engine::Texture2D* texture);

    // Adds a tile; empty ones (w or h not positive) are skipped.
    void AddTile(int32_t x, int32_t y, int32_t w, int32_t h, int32_t srcX, int32_t srcY);
    const std::vector<Tile>& GetTiles() const { return m_vTiles; }
    void Reserve(size_t count) { m_vTiles.reserve(count); }

    // Every tile as a quad, tinted with the node's displayed colour and opacity.
    void draw(engine::Renderer* renderer, const engine::AffineTransform& nodeToWorld) override;

private:
    std::vector<Tile> m_vTiles;
};
