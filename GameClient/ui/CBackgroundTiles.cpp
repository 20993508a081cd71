// CBackgroundTiles: one draw call per tile, no node per tile.
#include "GameClient/ui/CBackgroundTiles.h"

#include "engine/render/Renderer.h"

// One sprite keeps a list of small tile records and turns each into a quad at draw time, in the
// order they were added. Creation fails without a texture, and the anchor is set to the
// bottom-left corner so that tile coordinates count from the node's position.
CBackgroundTiles* CBackgroundTiles::create(engine::Texture2D* texture) {
    if (!texture) return nullptr;
    auto* tiles = new CBackgroundTiles();
    if (!tiles->initWithTexture(texture)) {
        delete tiles;
        return nullptr;
    }
    tiles->setAnchorPoint(engine::Point(0, 0));
    tiles->autorelease();
    return tiles;
}

void CBackgroundTiles::AddTile(int32_t x, int32_t y, int32_t w, int32_t h, int32_t srcX, int32_t srcY) {
    if (w <= 0 || h <= 0) return;
    m_vTiles.push_back({x, y, w, h, srcX, srcY});
}

void CBackgroundTiles::draw(engine::Renderer* renderer, const engine::AffineTransform& nodeToWorld) {
    if (!renderer || !getTexture()) return;
    engine::TexturedQuad q;
    q.texture = getTexture();
    // Texture and tint are the same for all tiles, so they are set once before the loop.
    q.tint = engine::Color4B(getDisplayedColor(), getDisplayedOpacity());
    for (const Tile& t : m_vTiles) {
        // Tile {10, 20, 16, 8, 32, 0} takes pixels (32, 0, 16, 8) and lands at (10, 20), also 16
        // by 8.
        q.textureRectPx = engine::Rect(static_cast<float>(t.srcX), static_cast<float>(t.srcY),
                                       static_cast<float>(t.w), static_cast<float>(t.h));
        q.localRect = engine::Rect(static_cast<float>(t.x), static_cast<float>(t.y), static_cast<float>(t.w),
                                   static_cast<float>(t.h));
        renderer->drawQuad(q, nodeToWorld);
    }
}
