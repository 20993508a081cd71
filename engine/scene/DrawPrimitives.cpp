// Immediate shape drawing through the current renderer, under the node's transform.
#include "engine/scene/DrawPrimitives.h"

#include <cmath>
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {
namespace {
// Builds point lists for simple shapes and passes them to the given renderer with the node's
// transform. Outlines and lines use one shared colour, which stays in force for all callers until
// setColor() or init() changes it; solid shapes take their colour as an argument and ignore it. A
// null renderer makes the drawing calls do nothing.
Color4B s_color(255, 255, 255, 255);
}

void DrawPrimitives::init() {
    s_color = Color4B(255, 255, 255, 255);
}
void DrawPrimitives::setColor(Color4B color) {
    s_color = color;
}
Color4B DrawPrimitives::getColor() {
    return s_color;
}

void DrawPrimitives::drawPoly(Renderer* renderer, const AffineTransform& nodeToWorld, const Point* points,
                              size_t count, bool closed) {
    if (renderer) renderer->drawPolygonOutline(points, count, closed, nodeToWorld, s_color);
}

void DrawPrimitives::drawLine(Renderer* renderer, const AffineTransform& nodeToWorld, const Point& from,
                              const Point& to) {
    if (renderer) renderer->drawLine(from, to, nodeToWorld, s_color);
}

void DrawPrimitives::drawRect(Renderer* renderer, const AffineTransform& nodeToWorld, const Point& o,
                              const Point& d) {
    // `o` and `d` are opposite corners; the other two mix their coordinates, listed in order round
    // the edge.
    Point pts[4] = {o, Point(d.x, o.y), d, Point(o.x, d.y)};
    drawPoly(renderer, nodeToWorld, pts, 4, true);
}

void DrawPrimitives::drawSolidRect(Renderer* renderer, const AffineTransform& nodeToWorld, const Point& o,
                                   const Point& d, Color4B color) {
    Point pts[4] = {o, Point(d.x, o.y), d, Point(o.x, d.y)};
    drawSolidPoly(renderer, nodeToWorld, pts, 4, color);
}

void DrawPrimitives::drawSolidPoly(Renderer* renderer, const AffineTransform& nodeToWorld,
                                   const Point* points, size_t count, Color4B color) {
    if (renderer) renderer->drawSolidPolygon(points, count, nodeToWorld, color);
}

void DrawPrimitives::drawCircle(Renderer* renderer, const AffineTransform& nodeToWorld, const Point& centre,
                                float radius, unsigned segments) {
    // Fewer than three points enclose no area, so nothing is drawn.
    if (!renderer || segments < 3) return;
    // Bounds the memory and time a huge count would cost.
    if (segments > 4096) segments = 4096;
    std::vector<Point> pts(segments);
    for (unsigned i = 0; i < segments; ++i) {
        // Steps evenly round the circle: 4 segments give 0, 90, 180 and 270 degrees. The start
        // point is not repeated, because the closed outline joins the last point to it.
        float a = 2.0f * static_cast<float>(M_PI) * static_cast<float>(i) / static_cast<float>(segments);
        pts[i] = Point(centre.x + radius * std::cos(a), centre.y + radius * std::sin(a));
    }
    drawPoly(renderer, nodeToWorld, pts.data(), pts.size(), true);
}

}  // namespace engine
