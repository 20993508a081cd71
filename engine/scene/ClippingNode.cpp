// Clipping: a clip rectangle pushed around the node's own drawing and its children's.
#include "engine/scene/ClippingNode.h"

#include "engine/render/Renderer.h"

namespace engine {

// Wraps the inherited visit in a pushed and popped clip rectangle when clipping is enabled.
ClippingNode* ClippingNode::create() {
    ClippingNode* n = new ClippingNode();
    if (!n->init()) {
        delete n;
        return nullptr;
    }
    n->autorelease();
    return n;
}

ClippingNode* ClippingNode::create(const Rect& clipRect) {
    ClippingNode* n = create();
    if (n) n->setClipRect(clipRect);
    return n;
}

void ClippingNode::setClipRect(const Rect& rect) {
    m_clipRect = rect;
    m_hasClipRect = true;
}

Rect ClippingNode::getClipRect() const {
    // The flag, not the rectangle's size, decides, so an empty rectangle that was set still
    // counts. The content size is read on each call and follows later changes.
    return m_hasClipRect ? m_clipRect : Rect(Point(), m_contentSize);
}

void ClippingNode::visit(Renderer* renderer, const AffineTransform& parentToWorld) {
    if (!m_visible) return;
    if (!renderer || !m_enabled) {
        Node::visit(renderer, parentToWorld);
        return;
    }
    AffineTransform nodeToWorld = nodeToParentTransform().then(parentToWorld);
    renderer->pushClipRect(nodeToWorld.apply(getClipRect()));
    // Gets parentToWorld, not nodeToWorld, which already includes this node's transform.
    Node::visit(renderer, parentToWorld);
    renderer->popClipRect();
}

}  // namespace engine
