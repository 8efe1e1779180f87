/*
 * Maps linear progress to eased progress with one formula per curve. Input outside 0 to 1 is
 * clamped first, so the formulas see only values strictly in between.
 */
#include "engine/tween/Ease.h"

#include <cmath>
#include <numbers>

namespace engine {
namespace {

// Four parabolas that meet at height 1: at t = 1 / d the first gives 7.5625 / 7.5625 = 1. The
// later ones dip to 0.75, 0.9375 and 0.984375.
double outBounce(double t) {
    constexpr double k = 7.5625;
    constexpr double d = 2.75;
    if (t < 1.0 / d) return k * t * t;
    if (t < 2.0 / d) {
        t -= 1.5 / d;
        return k * t * t + 0.75;
    }
    if (t < 2.5 / d) {
        t -= 2.25 / d;
        return k * t * t + 0.9375;
    }
    t -= 2.625 / d;
    return k * t * t + 0.984375;
}

double outElastic(double t) {
    // Amplitude 1, period 0.3: the phase shift is period / 4.
    constexpr double period = 0.3;
    constexpr double shift = period / 4.0;
    // At t = 0 the sine is -1, giving 0. At t = 1 the formula alone would give about 1.0005, which
    // the clamp in ease() prevents.
    return std::pow(2.0, -10.0 * t) * std::sin((t - shift) * 2.0 * std::numbers::pi / period) + 1.0;
}

}  // namespace

double ease(Ease curve, double t) {
    // The ends are exact whatever the formula's rounding.
    if (t <= 0.0) return 0.0;
    if (t >= 1.0) return 1.0;
    constexpr double halfPi = std::numbers::pi / 2.0;
    switch (curve) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2.0 - t);
        case Ease::InOutQuad:
            // Both halves give 0.5 at t = 0.5, so the curve has no jump there.
            return t < 0.5 ? 2.0 * t * t : -1.0 + (4.0 - 2.0 * t) * t;
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart: {
            const double u = 1.0 - t;
            return 1.0 - u * u * u * u;
        }
        case Ease::InOutQuart: {
            if (t < 0.5) return 8.0 * t * t * t * t;
            const double u = 1.0 - t;
            return 1.0 - 8.0 * u * u * u * u;
        }
        case Ease::InSine:
            return 1.0 - std::cos(t * halfPi);
        case Ease::OutSine:
            return std::sin(t * halfPi);
        case Ease::InOutSine:
            return -(std::cos(std::numbers::pi * t) - 1.0) / 2.0;
        case Ease::OutElastic:
            return outElastic(t);
        case Ease::OutBounce:
            return outBounce(t);
    }
    return t;
}

}  // namespace engine
