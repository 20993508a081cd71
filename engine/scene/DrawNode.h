// A node that keeps a list of shapes (polygon outlines, lines, filled rectangles and polygons, in
// node space) and draws them every frame, under its children with z >= 0. For scripts and tools
// that want outlines without writing a draw().
#pragma once

#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Point.h"
#include "engine/math/Rect.h"
#include "engine/scene/Node.h"

namespace engine {

class DrawNode : public Node {
public:
    static DrawNode* create();

    void drawPolygonOutline(const std::vector<Point>& points, bool closed, Color4B color);
    void drawSegment(const Point& from, const Point& to, Color4B color);
    void drawSolidRect(const Rect& rect, Color4B color);
    void drawSolidPolygon(const std::vector<Point>& points, Color4B color);
    // Forgets every shape.
    void clear() { m_shapes.clear(); }
    size_t shapeCount() const { return m_shapes.size(); }

    void draw(Renderer* renderer, const AffineTransform& nodeToWorld) override;

private:
    enum class Kind { Outline, Solid };
    struct Shape {
        Kind kind;
        std::vector<Point> points;
        bool closed;
        Color4B color;
    };
    std::vector<Shape> m_shapes;
};

}  // namespace engine
