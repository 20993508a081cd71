// A sprite: a node that shows a rectangle of a texture, from an image file, a texture and a
// rectangle, or a sprite frame (trimmed and rotated sheet frames included). The rectangle is in
// texture pixels (origin top-left), equal to points. The anchor point is the centre by default.
// Flips mirror the picture; the node's displayed colour and opacity tint it.
#pragma once

#include <string>

#include "engine/math/Rect.h"
#include "engine/scene/Flippable.h"
#include "engine/scene/Node.h"

namespace engine {

class SpriteFrame;
class Texture2D;

class Sprite : public Node, public Flippable {
public:
    // Autoreleased sprites; null when the image, texture or frame is missing (the loaders log).
    static Sprite* create();
    static Sprite* create(const std::string& file);
    static Sprite* create(const std::string& file, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithSpriteFrameName(const std::string& frameName);

    Sprite();
    ~Sprite() override;

    bool init() override;
    bool initWithTexture(Texture2D* texture);
    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    bool initWithFile(const std::string& file);
    bool initWithFile(const std::string& file, const Rect& rect);
    bool initWithSpriteFrame(SpriteFrame* frame);

    // The texture (retained). Setting one keeps the texture rectangle.
    virtual void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return m_texture; }

    // Shows `rect` of the texture; the content size becomes the rectangle's size.
    void setTextureRect(const Rect& rect);
    // The same with the frame's rotation and untrimmed size (the content size).
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return m_rect; }
    bool isTextureRectRotated() const { return m_rectRotated; }

    // Shows a sprite frame: its texture, rectangle, rotation, trim offset and original size.
    virtual void setDisplayFrame(SpriteFrame* frame);
    // The frame showing now, as a new autoreleased frame (null without a texture).
    SpriteFrame* displayFrame() const;
    bool isFrameDisplayed(SpriteFrame* frame) const;
    // Shows the frame of that name from the sprite-frame cache (nothing when it is missing).
    void setDisplayFrameWithSpriteFrameName(const std::string& name);

    void setFlipX(bool flip) override;
    void setFlipY(bool flip) override;
    bool isFlipX() const override { return m_flipX; }
    bool isFlipY() const override { return m_flipY; }

    void draw(Renderer* renderer, const AffineTransform& nodeToWorld) override;

    // Where the picture sits in node space (after trim offset and flips).
    Rect getQuadRect() const { return Rect(m_offsetPosition, m_rect.size); }

protected:
    void updateOffsetPosition();

    Texture2D* m_texture = nullptr;
    Rect m_rect;
    bool m_rectRotated = false;
    bool m_flipX = false;
    bool m_flipY = false;
    Point m_unflippedOffset;  // trim offset of the frame, y up
    Point m_offsetPosition;   // lower-left of the picture in node space
};

}  // namespace engine
