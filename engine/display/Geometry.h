#pragma once

#include <optional>

namespace engine {

struct Point {
    double x = 0;
    double y = 0;
};

struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double right() const { return x + width; }
    double bottom() const { return y + height; }
    bool empty() const { return width <= 0 || height <= 0; }
    // Half-open, so that neighbouring rectangles never both claim a point on their shared edge.
    bool contains(Point p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    Rect united(const Rect& other) const;
    // An empty result when the two do not overlap.
    Rect intersected(const Rect& other) const;
};

// Affine map: x' = a x + c y + tx, y' = b x + d y + ty.
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Applies `inner` first, then this.
    Matrix operator*(const Matrix& inner) const;
    double determinant() const { return a * d - b * c; }
    // Nothing for a singular matrix (a zero scale).
    std::optional<Matrix> inverted() const;
    // The axis-aligned box around the transformed rectangle.
    Rect mapRect(const Rect& r) const;
    bool isAxisAligned() const;

    static Matrix translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static Matrix scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
};

}  // namespace engine
