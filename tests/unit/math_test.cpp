/*
 * Checks the edge rules of Rect and the composition, inversion and box mapping of AffineTransform
 * against values worked out by hand. A transform's six numbers a, b, c, d, tx, ty send (x, y) to
 * (a*x + c*y + tx, b*x + d*y + ty), which is how the expected points below are reached. No engine
 * fixture is needed.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math.h"

namespace {

using engine::AffineTransform;
using engine::Rect;
using engine::Vec2;

TEST(Rect, ContainsPointsOnItsEdgesButEmptyBoxesContainNothing) {
    struct Case {
        Rect rect;
        Vec2 point;
        bool inside;
    };
    // A rectangle is its origin, then its size: the first spans x 10 to 40 and y 20 to 60, so (40,
    // 60) is its far corner. In the zero-width row the point lies on the line x = 10; being empty
    // has to win over the edge rule.
    const Case cases[] = {
        {{10, 20, 30, 40}, {25, 40}, true},      {{10, 20, 30, 40}, {10, 20}, true},
        {{10, 20, 30, 40}, {40, 60}, true},      {{10, 20, 30, 40}, {40, 30}, true},
        {{10, 20, 30, 40}, {40.01f, 30}, false}, {{10, 20, 30, 40}, {25, 19.99f}, false},
        {{10, 20, 0, 40}, {10, 30}, false},      {{10, 20, 30, 0}, {20, 20}, false},
        {{0, 0, 0, 0}, {0, 0}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.rect.containsPoint(c.point), c.inside)
            << c.point.x << "," << c.point.y << " in " << c.rect.origin.x << "," << c.rect.origin.y
            << " " << c.rect.size.width << "x" << c.rect.size.height;
    }
}

TEST(Rect, IntersectsWhenOverlappingOrTouchingButNeverWhenEmpty) {
    struct Case {
        Rect a, b;
        bool hit;
    };
    const Case cases[] = {
        {{0, 0, 10, 10}, {5, 5, 10, 10}, true},     // overlap
        {{0, 0, 10, 10}, {10, 0, 5, 5}, true},      // shared edge
        {{0, 0, 10, 10}, {10, 10, 5, 5}, true},     // shared corner
        {{0, 0, 10, 10}, {2, 2, 3, 3}, true},       // inside
        {{0, 0, 10, 10}, {10.5f, 0, 5, 5}, false},  // apart
        {{0, 0, 10, 10}, {2, 2, 0, 3}, false},      // empty inside
        {{0, 0, 0, 0}, {0, 0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        // Asked both ways round: the answer must not depend on which box is the argument.
        EXPECT_EQ(c.a.intersectsRect(c.b), c.hit);
        EXPECT_EQ(c.b.intersectsRect(c.a), c.hit);
    }
}

TEST(AffineTransform, ConcatAppliesTheInnerFirstAndInverseUndoesIt) {
    const AffineTransform scale{2, 0, 0, 3, 0, 0};
    const AffineTransform move{1, 0, 0, 1, 10, 20};
    // The scale gives (2, 3) first, then the move makes it (12, 23). Swapped below, the move gives
    // (11, 21) and the scale (22, 63).
    const Vec2 p = move.concat(scale).apply(Vec2{1, 1});
    EXPECT_FLOAT_EQ(p.x, 12);
    EXPECT_FLOAT_EQ(p.y, 23);
    const Vec2 q = scale.concat(move).apply(Vec2{1, 1});
    EXPECT_FLOAT_EQ(q.x, 22);
    EXPECT_FLOAT_EQ(q.y, 63);

    const AffineTransform skewed{0.5f, -0.8f, 1.2f, 0.3f, 7, -4};
    const Vec2 back = skewed.inverse().apply(skewed.apply(Vec2{13, -6}));
    EXPECT_NEAR(back.x, 13, 1e-4);
    EXPECT_NEAR(back.y, -6, 1e-4);
}

TEST(AffineTransform, CollapsedTransformMapsEveryPointOutsideEveryBox) {
    const AffineTransform flat{1, 0, 0, 0, 0, 0};
    // The determinant is 0, so there is no true inverse; what inverse() returns must still throw
    // the point out of a box reaching 1000 each way.
    const Vec2 p = flat.inverse().apply(Vec2{5, 5});
    EXPECT_FALSE((Rect{-1000, -1000, 2000, 2000}.containsPoint(p)));
}

TEST(AffineTransform, BoxAroundARotatedRectangle) {
    // A quarter turn: the 40 x 10 box becomes 10 x 40 around the same origin.
    const AffineTransform quarter{0, -1, 1, 0, 0, 0};
    // Here x' = y and y' = -x, so x runs from 0 to 10 and y from -40 to 0.
    const Rect box = quarter.apply(Rect{0, 0, 40, 10});
    EXPECT_FLOAT_EQ(box.getMinX(), 0);
    EXPECT_FLOAT_EQ(box.getMaxX(), 10);
    EXPECT_FLOAT_EQ(box.getMinY(), -40);
    EXPECT_FLOAT_EQ(box.getMaxY(), 0);
}

}  // namespace
