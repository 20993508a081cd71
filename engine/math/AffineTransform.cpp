// Composition, inversion and application of 2D affine transforms.
#include "engine/math/AffineTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Builds, chains, inverts and applies 2D affine transforms as plain values with no shared state.
AffineTransform AffineTransform::rotation(float radians) {
    float s = std::sin(radians), co = std::cos(radians);
    return {co, s, -s, co, 0, 0};
}

// All four corners are needed because rotation moves the extremes: (0, 0, 2, 1) turned a quarter
// becomes (-1, 0, 1, 2).
Rect AffineTransform::apply(const Rect& r) const {
    Point p[4] = {apply(Point(r.getMinX(), r.getMinY())), apply(Point(r.getMaxX(), r.getMinY())),
                  apply(Point(r.getMinX(), r.getMaxY())), apply(Point(r.getMaxX(), r.getMaxY()))};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const Point& q : p) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

// Order matters: scaling by 2 then translating by 10 takes x = 1 to 12, the reverse to 22.
AffineTransform AffineTransform::then(const AffineTransform& t2) const {
    return {a * t2.a + b * t2.c, a * t2.b + b * t2.d,           c * t2.a + d * t2.c,
            c * t2.b + d * t2.d, tx * t2.a + ty * t2.c + t2.tx, tx * t2.b + ty * t2.d + t2.ty};
}

AffineTransform AffineTransform::inverted() const {
    float det = a * d - b * c;
    // A zero determinant, as from a zero scale, has no inverse and would divide by zero below.
    if (det == 0) return identity();
    float inv = 1.0f / det;
    return {inv * d, -inv * b, -inv * c, inv * a, inv * (c * ty - d * tx), inv * (b * tx - a * ty)};
}

}  // namespace engine
