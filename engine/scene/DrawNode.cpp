// The shape list of a draw node and its drawing in node space.
#include "engine/scene/DrawNode.h"

#include "engine/render/Renderer.h"

namespace engine {

// Records shapes as point lists and replays them in draw(), in the order they were added, so later
// shapes cover earlier ones. The four adding methods reduce their input to two kinds, outline or
// solid, and draw() picks the renderer call by kind.
DrawNode* DrawNode::create() {
    DrawNode* n = new DrawNode();
    if (!n->init()) {
        delete n;
        return nullptr;
    }
    n->autorelease();
    return n;
}

void DrawNode::drawPolygonOutline(const std::vector<Point>& points, bool closed, Color4B color) {
    m_shapes.push_back(Shape{Kind::Outline, points, closed, color});
}

void DrawNode::drawSegment(const Point& from, const Point& to, Color4B color) {
    m_shapes.push_back(Shape{Kind::Outline, {from, to}, false, color});
}

void DrawNode::drawSolidRect(const Rect& r, Color4B color) {
    // The corners go round the edge, one neighbour after the other; swapping two would make the
    // outline cross itself.
    m_shapes.push_back(Shape{Kind::Solid,
                             {Point(r.getMinX(), r.getMinY()), Point(r.getMaxX(), r.getMinY()),
                              Point(r.getMaxX(), r.getMaxY()), Point(r.getMinX(), r.getMaxY())},
                             true,
                             color});
}

void DrawNode::drawSolidPolygon(const std::vector<Point>& points, Color4B color) {
    m_shapes.push_back(Shape{Kind::Solid, points, true, color});
}

void DrawNode::draw(Renderer* renderer, const AffineTransform& nodeToWorld) {
    if (!renderer) return;
    uint8_t opacity = getDisplayedOpacity();
    for (const Shape& s : m_shapes) {
        Color4B c = s.color;
        // Scales a copy, so the stored colour survives opacity changes. The product is computed as
        // int and cannot overflow: alpha 200 at opacity 128 gives 25600 / 255 = 100.
        c.a = static_cast<uint8_t>(c.a * opacity / 255);
        if (s.kind == Kind::Outline) {
            renderer->drawPolygonOutline(s.points.data(), s.points.size(), s.closed, nodeToWorld, c);
        } else {
            renderer->drawSolidPolygon(s.points.data(), s.points.size(), nodeToWorld, c);
        }
    }
}

}  // namespace engine
