#pragma once

#include <cmath>

// Every rounding to a whole number in the rules: nearest, halves up (also for negative values).
inline double roundHalfUp(double x) {
    return std::floor(x + 0.5);
}

// The nearest whole number as an integer, for values drawn or sent as whole numbers; 0 when not finite.
inline long long roundToWhole(double x) {
    return std::isfinite(x) ? static_cast<long long>(roundHalfUp(x)) : 0;
}
