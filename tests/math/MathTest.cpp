// Rectangles and affine transforms.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/AffineTransform.h"
#include "engine/math/Rect.h"

namespace {

using engine::AffineTransform;
using engine::Point;
using engine::Rect;

TEST(Math, RectContainsItsEdgesButNotBeyond) {
    // Spans x 10 to 110 and y 20 to 70; both the minimum and maximum corners count as inside.
    Rect r(10, 20, 100, 50);
    struct Case {
        Point p;
        bool inside;
    } cases[] = {{{10, 20}, true},     {{110, 70}, true},     {{60, 45}, true},
                 {{9.99f, 30}, false}, {{50, 70.01f}, false}, {{111, 20}, false}};
    for (const auto& c : cases) EXPECT_EQ(r.containsPoint(c.p), c.inside) << c.p.x << "," << c.p.y;
}

TEST(Math, RectIntersectionAndUnion) {
    Rect a(0, 0, 10, 10), b(5, 5, 10, 10), far(20, 20, 1, 1);
    EXPECT_EQ(a.intersection(b), Rect(5, 5, 5, 5));
    // These rectangles are disjoint: the smaller right edge, 10, minus the larger left edge, 20,
    // would give width -10, so a default Rect is expected instead.
    EXPECT_EQ(a.intersection(far), Rect());
    EXPECT_EQ(a.unionWith(b), Rect(0, 0, 15, 15));
    EXPECT_TRUE(a.intersectsRect(b));
    EXPECT_FALSE(a.intersectsRect(far));
}

TEST(Math, TransformCompositionOrderAndInverse) {
    // Scale first, then translate: (1,1) -> (2,3) -> (12,23).
    AffineTransform t = AffineTransform::scaling(2, 3).then(AffineTransform::translation(10, 20));
    // The order matters: translating first would give (1,1) -> (11,21) -> (22,63).
    EXPECT_TRUE(t.apply(Point(1, 1)).fuzzyEquals(Point(12, 23), 1e-5f));
    EXPECT_TRUE(t.inverted().apply(Point(12, 23)).fuzzyEquals(Point(1, 1), 1e-5f));
    AffineTransform r = AffineTransform::rotation(static_cast<float>(M_PI / 2));
    EXPECT_TRUE(r.apply(Point(1, 0)).fuzzyEquals(Point(0, 1), 1e-5f));
    // Scaling x by 0 makes the determinant 0, so no inverse exists; the result is the identity.
    EXPECT_TRUE(AffineTransform::scaling(0, 1).inverted().isIdentity());
}

TEST(Math, TransformedRectBoundsCoverEveryCorner) {
    AffineTransform r = AffineTransform::rotation(static_cast<float>(M_PI / 4));
    // The corners land at (0,0), (1.41,1.41), (0,2.83) and (-1.41,1.41), so the box is 2.83 on
    // each side and starts left of the origin.
    Rect bounds = r.apply(Rect(0, 0, 2, 2));
    float diag = 2 * std::sqrt(2.0f);
    EXPECT_NEAR(bounds.size.width, diag, 1e-4f);
    EXPECT_NEAR(bounds.size.height, diag, 1e-4f);
    EXPECT_NEAR(bounds.getMinX(), -std::sqrt(2.0f), 1e-4f);
}

}  // namespace
