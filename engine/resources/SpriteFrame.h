// A sprite frame: a rectangle of a texture that a sprite can show, with what sprite-sheet packers
// record about it: whether it is stored turned 90 degrees clockwise, how far its trimmed picture is
// offset from the centre of the original picture, and the original (untrimmed) size. Units are
// points, equal to texture pixels. The frame retains its texture.
#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/math/Point.h"
#include "engine/math/Rect.h"
#include "engine/math/Size.h"

namespace engine {

class Texture2D;

class SpriteFrame : public Ref {
public:
    // Autoreleased frames. `rect` is the texture area (origin top-left); for a rotated frame it still
    // gives the picture's unrotated width and height. Null texture: null. create(file, ...) loads the
    // texture through the texture cache (null + log when it does not load).
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                          const Point& offset, const Size& originalSize);
    static SpriteFrame* create(const std::string& textureFile, const Rect& rect);
    ~SpriteFrame() override;

    Texture2D* getTexture() const { return m_texture; }
    // Replaces the texture (retained).
    void setTexture(Texture2D* texture);
    const Rect& getRect() const { return m_rect; }
    void setRect(const Rect& rect) { m_rect = rect; }
    // Equal to getRect() (one pixel per point).
    const Rect& getRectInPixels() const { return m_rect; }
    bool isRotated() const { return m_rotated; }
    void setRotated(bool rotated) { m_rotated = rotated; }
    // Centre of the trimmed picture minus centre of the original one, points, y up.
    const Point& getOffset() const { return m_offset; }
    void setOffset(const Point& offset) { m_offset = offset; }
    const Size& getOriginalSize() const { return m_originalSize; }
    void setOriginalSize(const Size& size) { m_originalSize = size; }

    // A new autoreleased frame with the same values.
    SpriteFrame* clone() const;

private:
    SpriteFrame() = default;

    Texture2D* m_texture = nullptr;
    Rect m_rect;
    bool m_rotated = false;
    Point m_offset;
    Size m_originalSize;
};

}  // namespace engine
