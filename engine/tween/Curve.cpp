/*
 * Turns eased progress into a point on a path, choosing the shape by the number of way points:
 * none stays at the start, one gives a straight line, two a quadratic Bezier, more a spline.
 * Progress may exceed 1 with an overshooting ease, and the path then continues past its end.
 */
#include <algorithm>
#include <cmath>

#include "engine/tween/Tween.h"

namespace engine {
namespace {

TweenPoint lerp(TweenPoint a, TweenPoint b, double t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

// Runs from p1 at t = 0 to p2 at t = 1; p0 and p3 only shape the slopes there.
double catmullRom(double p0, double p1, double p2, double p3, double t) {
    const double t2 = t * t;
    const double t3 = t2 * t;
    return 0.5 * ((2.0 * p1) + (-p0 + p2) * t + (2.0 * p0 - 5.0 * p1 + 4.0 * p2 - p3) * t2 +
                  (-p0 + 3.0 * p1 - 3.0 * p2 + p3) * t3);
}

}  // namespace

TweenPoint curvePoint(TweenPoint start, const std::vector<TweenPoint>& through, double e) {
    if (through.empty()) return start;
    if (through.size() == 1) return lerp(start, through[0], e);
    if (through.size() == 2) {
        const TweenPoint m = through[0];
        const TweenPoint end = through[1];
        // With start 0, way point 10 and end 0 the control is 20, and halfway 0.5 * 20 gives 10.
        const TweenPoint c{2.0 * m.x - (start.x + end.x) / 2.0, 2.0 * m.y - (start.y + end.y) / 2.0};
        const double u = 1.0 - e;
        return {u * u * start.x + 2.0 * u * e * c.x + e * e * end.x,
                u * u * start.y + 2.0 * u * e * c.y + e * e * end.y};
    }
    // More way points: a Catmull-Rom spline through all of them, an equal share of progress per segment,
    // the ends extended by mirroring so the curve starts and ends on its first and last point.
    std::vector<TweenPoint> pts;
    pts.reserve(through.size() + 3);
    pts.push_back(start);
    pts.insert(pts.end(), through.begin(), through.end());
    const std::size_t segments = pts.size() - 1;
    const TweenPoint first{2.0 * pts[0].x - pts[1].x, 2.0 * pts[0].y - pts[1].y};
    const TweenPoint& a = pts[segments - 1];
    const TweenPoint& b = pts[segments];
    // Computed before the insert at the front, which shifts the elements `a` and `b` refer to.
    const TweenPoint last{2.0 * b.x - a.x, 2.0 * b.y - a.y};
    pts.insert(pts.begin(), first);
    pts.push_back(last);
    const double scaled = e * static_cast<double>(segments);
    // At e = 1 with 3 segments, scaled is 3 but seg stays 2, so t = 1 lands on the last point.
    const auto seg =
        static_cast<std::size_t>(std::clamp(std::floor(scaled), 0.0, static_cast<double>(segments - 1)));
    const double t = scaled - static_cast<double>(seg);
    return {catmullRom(pts[seg].x, pts[seg + 1].x, pts[seg + 2].x, pts[seg + 3].x, t),
            catmullRom(pts[seg].y, pts[seg + 1].y, pts[seg + 2].y, pts[seg + 3].y, t)};
}

}  // namespace engine
