/*
 * Rectangle tests and the 2D affine maths that places nodes and maps points back. A transform
 * keeps the image of the x axis in (a, b), that of the y axis in (c, d) and the shift in (tx, ty).
 * concat() chains two of them and inverse() undoes one.
 */
#include "engine/math.h"

#include <algorithm>
#include <limits>

namespace engine {

const Color3B Color3B::WHITE{255, 255, 255};
const Color3B Color3B::BLACK{0, 0, 0};

// All four edges count as inside: rectangles spanning x 0 to 10 and 10 to 20 both contain x = 10.
bool Rect::containsPoint(Vec2 p) const {
    if (isEmpty())
        return false;
    return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
}

bool Rect::intersectsRect(const Rect& other) const {
    if (isEmpty() || other.isEmpty())
        return false;
    return !(getMaxX() < other.getMinX() || other.getMaxX() < getMinX() ||
             getMaxY() < other.getMinY() || other.getMaxY() < getMinY());
}

// Applies `in` first, then this one. A shift by 10 concatenated with a scale of 2 takes x = 3 to
// 16; the other way round gives 26.
AffineTransform AffineTransform::concat(const AffineTransform& in) const {
    AffineTransform r;
    r.a = a * in.a + c * in.b;
    r.b = b * in.a + d * in.b;
    r.c = a * in.c + c * in.d;
    r.d = b * in.c + d * in.d;
    r.tx = a * in.tx + c * in.ty + tx;
    r.ty = b * in.tx + d * in.ty + ty;
    return r;
}

AffineTransform AffineTransform::inverse() const {
    const float det = a * d - b * c;
    if (det == 0.0f || !std::isfinite(det)) {
        // A collapsed transform has no inverse: every point maps nowhere (NaN hits nothing).
        const float nan = std::numeric_limits<float>::quiet_NaN();
        return {0.0f, 0.0f, 0.0f, 0.0f, nan, nan};
    }
    const float inv = 1.0f / det;
    AffineTransform r;
    r.a = d * inv;
    r.b = -b * inv;
    r.c = -c * inv;
    r.d = a * inv;
    // The inverted linear part applied to (-tx, -ty).
    r.tx = (c * ty - d * tx) * inv;
    r.ty = (b * tx - a * ty) * inv;
    return r;
}

// After a rotation any corner can be the extreme one, so all four are mapped and the upright box
// around them is returned.
Rect AffineTransform::apply(const Rect& rect) const {
    const Vec2 p0 = apply(Vec2{rect.getMinX(), rect.getMinY()});
    const Vec2 p1 = apply(Vec2{rect.getMaxX(), rect.getMinY()});
    const Vec2 p2 = apply(Vec2{rect.getMinX(), rect.getMaxY()});
    const Vec2 p3 = apply(Vec2{rect.getMaxX(), rect.getMaxY()});
    const float minX = std::min({p0.x, p1.x, p2.x, p3.x});
    const float maxX = std::max({p0.x, p1.x, p2.x, p3.x});
    const float minY = std::min({p0.y, p1.y, p2.y, p3.y});
    const float maxY = std::max({p0.y, p1.y, p2.y, p3.y});
    return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace engine
