// Nodes that can be mirrored (sprites); the flip actions act on any node implementing it.
#pragma once

namespace engine {

class Flippable {
public:
    virtual ~Flippable() {}
    // Mirrors the node's picture horizontally / vertically inside its content rectangle.
    virtual void setFlipX(bool flip) = 0;
    virtual void setFlipY(bool flip) = 0;
    virtual bool isFlipX() const = 0;
    virtual bool isFlipY() const = 0;
};

}  // namespace engine
