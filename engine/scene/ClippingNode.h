// A node that clips the drawing of its children (and its own draw()) to a rectangle in its node
// space, with the renderer's scissor rectangle. Under rotation the clip is the rectangle's
// axis-aligned bounds on screen (a scissor cannot turn). Nested clipping nodes intersect.
#pragma once

#include "engine/math/Rect.h"
#include "engine/scene/Node.h"

namespace engine {

class ClippingNode : public Node {
public:
    // Autoreleased. The default clip rectangle is the node's content rectangle.
    static ClippingNode* create();
    static ClippingNode* create(const Rect& clipRect);

    // The clip rectangle in node space. Until one is set, the content rectangle is used.
    void setClipRect(const Rect& rect);
    Rect getClipRect() const;
    // Off: children draw unclipped.
    void setClippingEnabled(bool enabled) { m_enabled = enabled; }
    bool isClippingEnabled() const { return m_enabled; }

    void visit(Renderer* renderer, const AffineTransform& parentToWorld) override;

private:
    Rect m_clipRect;
    bool m_hasClipRect = false;
    bool m_enabled = true;
};

}  // namespace engine
