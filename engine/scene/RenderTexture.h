// A render texture: a texture that scenes are drawn into (one pixel per design point, design origin
// at its lower-left corner), shown by its own sprite and usable by any other sprite. Drawing goes
// through the director's renderer: begin(), visit what should be captured, end(). Without a
// renderer begin() logs and the texture keeps its pixels.
#pragma once

#include <string>

#include "engine/math/Color.h"
#include "engine/scene/Node.h"

namespace engine {

class Sprite;
class Texture2D;

class RenderTexture : public Node {
public:
    // Autoreleased; null for a size below one pixel or above the texture limit.
    static RenderTexture* create(int width, int height);
    ~RenderTexture() override;
    bool initWithWidthAndHeight(int width, int height);

    // Starts drawing into the texture, keeping its pixels / clearing it first.
    bool begin();
    bool beginWithClear(float r, float g, float b, float a);
    // Ends drawing; the texture's pixels hold what was drawn.
    void end();
    // Clears the texture to a colour (components 0..1).
    void clear(float r, float g, float b, float a);

    // Saves the texture as a PNG file (a full path). False + log line on failure.
    bool saveToFile(const std::string& path) const;

    Sprite* getSprite() const { return m_sprite; }
    Texture2D* getTexture() const { return m_texture; }

    // Draws the texture's sprite (centred on the node's position).
    void visit(Renderer* renderer, const AffineTransform& parentToWorld) override;

private:
    RenderTexture() = default;
    bool start(bool clear, Color4B color);

    Texture2D* m_texture = nullptr;  // owned
    Sprite* m_sprite = nullptr;      // retained
    Renderer* m_drawingWith = nullptr;
};

}  // namespace engine
