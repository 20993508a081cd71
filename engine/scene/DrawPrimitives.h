// Immediate drawing of outlines and filled shapes from a node's draw(): points in node space, the
// node's transform, one-pixel lines. A null renderer draws nothing. There is a current colour, as
// drawing code of this kind expects (white at start; init() resets it).
#pragma once

#include <cstddef>

#include "engine/math/AffineTransform.h"
#include "engine/math/Color.h"
#include "engine/math/Point.h"
#include "engine/math/Rect.h"

namespace engine {

class Renderer;

class DrawPrimitives {
public:
    // Resets the current colour (after the graphics context was recreated).
    static void init();
    static void setColor(Color4B color);
    static Color4B getColor();

    // Outline through `count` points; `closed` joins the last point to the first.
    static void drawPoly(Renderer* renderer, const AffineTransform& nodeToWorld, const Point* points,
                         size_t count, bool closed);
    static void drawLine(Renderer* renderer, const AffineTransform& nodeToWorld, const Point& from,
                         const Point& to);
    // Outline of the rectangle with corners `origin` and `destination`.
    static void drawRect(Renderer* renderer, const AffineTransform& nodeToWorld, const Point& origin,
                         const Point& destination);
    static void drawSolidRect(Renderer* renderer, const AffineTransform& nodeToWorld, const Point& origin,
                              const Point& destination, Color4B color);
    // Filled convex polygon.
    static void drawSolidPoly(Renderer* renderer, const AffineTransform& nodeToWorld, const Point* points,
                              size_t count, Color4B color);
    // Circle outline of `segments` sides (at least 3).
    static void drawCircle(Renderer* renderer, const AffineTransform& nodeToWorld, const Point& centre,
                           float radius, unsigned segments);
};

}  // namespace engine
