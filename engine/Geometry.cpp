/*
 * Carries out the 2D arithmetic that is too long to be inline: length and tolerant comparison of
 * points, rectangle tests, and the composing, inverting and applying of affine transforms. Nothing
 * here keeps state besides the shared constants, and results come back as new values. Transforms
 * chain through operator*, inverse leads back the other way, and applyRect sends corners through
 * the inline apply.
 */
#include "engine/Geometry.h"

#include <algorithm>
#include <cmath>

namespace eng {

const Vec2 Vec2::ZERO{0, 0};
const Vec2 Vec2::ANCHOR_MIDDLE{0.5f, 0.5f};
const Vec2 Vec2::ANCHOR_BOTTOM_LEFT{0, 0};
const Vec2 Vec2::ANCHOR_MIDDLE_LEFT{0, 0.5f};
const Vec2 Vec2::ANCHOR_MIDDLE_RIGHT{1, 0.5f};
const Vec2 Vec2::ANCHOR_MIDDLE_BOTTOM{0.5f, 0};
const Vec2 Vec2::ANCHOR_MIDDLE_TOP{0.5f, 1};
const Size Size::ZERO{0, 0};
const Rect Rect::ZERO{0, 0, 0, 0};
const Color3B Color3B::WHITE{255, 255, 255};
const Color3B Color3B::BLACK{0, 0, 0};
const Color3B Color3B::GRAY{166, 166, 166};
const Color3B Color3B::RED{255, 0, 0};
const Color3B Color3B::GREEN{0, 255, 0};
const Color3B Color3B::BLUE{0, 0, 255};
const Color3B Color3B::YELLOW{255, 255, 0};
const Color4B Color4B::WHITE{255, 255, 255, 255};
const Color4B Color4B::BLACK{0, 0, 0, 255};
const Affine Affine::IDENTITY{};

float Vec2::length() const { return std::sqrt(x * x + y * y); }

bool Vec2::fuzzyEquals(const Vec2& o, float eps) const {
    return std::fabs(x - o.x) <= eps && std::fabs(y - o.y) <= eps;
}

bool Rect::containsPoint(const Vec2& p) const {
    return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
}

// Two rectangles are apart only if a gap separates them on some axis. The strict < lets touching
// edges count: x ranges 0..10 and 10..20 intersect.
bool Rect::intersectsRect(const Rect& r) const {
    return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
             r.getMaxY() < getMinY());
}

Affine Affine::operator*(const Affine& i) const {
    Affine r;
    r.a = a * i.a + c * i.b;
    r.b = b * i.a + d * i.b;
    r.c = a * i.c + c * i.d;
    r.d = b * i.c + d * i.d;
    // The inner offset passes through this matrix before tx is added: scale 2 after a move by 3
    // gives 6, the reverse order 3.
    r.tx = a * i.tx + c * i.ty + tx;
    r.ty = b * i.tx + d * i.ty + ty;
    return r;
}

Affine Affine::inverse() const {
    double det = double(a) * d - double(b) * c;
    // Scale 1e-7 on both axes gives det 1e-14, hence identity; 0.001 gives 1e-6 and is inverted.
    if (std::fabs(det) < 1e-12) return IDENTITY;
    Affine r;
    r.a = float(d / det);
    r.b = float(-b / det);
    r.c = float(-c / det);
    r.d = float(a / det);
    r.tx = float((double(c) * ty - double(d) * tx) / det);
    r.ty = float((double(b) * tx - double(a) * ty) / det);
    return r;
}

Rect Affine::applyRect(const Rect& rc) const {
    // Rotation or a negative scale can make any corner the extreme one, so all four count.
    Vec2 p[4] = {apply({rc.getMinX(), rc.getMinY()}), apply({rc.getMaxX(), rc.getMinY()}),
                 apply({rc.getMinX(), rc.getMaxY()}), apply({rc.getMaxX(), rc.getMaxY()})};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const Vec2& q : p) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

}  // namespace eng
