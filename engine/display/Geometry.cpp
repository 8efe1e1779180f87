/*
 * Does the rectangle and affine matrix arithmetic for placing, measuring and clipping. Every
 * operation returns a new value and leaves its operands unchanged.
 */
#include "engine/display/Geometry.h"

#include <algorithm>
#include <cmath>

namespace engine {

Rect Rect::united(const Rect& other) const {
    double l = std::min(x, other.x);
    double t = std::min(y, other.y);
    double r = std::max(right(), other.right());
    double b = std::max(bottom(), other.bottom());
    return {l, t, r - l, b - t};
}

Rect Rect::intersected(const Rect& other) const {
    double l = std::max(x, other.x);
    double t = std::max(y, other.y);
    double r = std::min(right(), other.right());
    double b = std::min(bottom(), other.bottom());
    // Rectangles that merely touch count as not overlapping.
    if (r <= l || b <= t) return {l, t, 0, 0};
    return {l, t, r - l, b - t};
}

Matrix Matrix::operator*(const Matrix& m) const {
    return {a * m.a + c * m.b, b * m.a + d * m.b,        a * m.c + c * m.d,
            b * m.c + d * m.d, a * m.tx + c * m.ty + tx, b * m.tx + d * m.ty + ty};
}

std::optional<Matrix> Matrix::inverted() const {
    double det = determinant();
    if (det == 0 || !std::isfinite(det)) return std::nullopt;
    Matrix r;
    r.a = d / det;
    r.b = -b / det;
    r.c = -c / det;
    r.d = a / det;
    // Undoes the translation through the inverted linear part. For scale 2 and tx 10, r.a is 0.5
    // and r.tx is -5, so 16 maps back to 3.
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    return r;
}

Rect Matrix::mapRect(const Rect& r) const {
    // Rotation or a negative scale can make any corner the extreme one, so all four are compared.
    Point p[4] = {apply({r.x, r.y}), apply({r.right(), r.y}), apply({r.x, r.bottom()}),
                  apply({r.right(), r.bottom()})};
    double l = p[0].x, t = p[0].y, rr = p[0].x, bb = p[0].y;
    for (const Point& q : p) {
        l = std::min(l, q.x);
        t = std::min(t, q.y);
        rr = std::max(rr, q.x);
        bb = std::max(bb, q.y);
    }
    return {l, t, rr - l, bb - t};
}

bool Matrix::isAxisAligned() const {
    constexpr double eps = 1e-9;
    // The second case is a quarter turn. The tolerance is needed because cos(pi / 2) is not
    // exactly 0 in floating point.
    return (std::abs(b) < eps && std::abs(c) < eps) || (std::abs(a) < eps && std::abs(d) < eps);
}

}  // namespace engine
