#pragma once

#include <cmath>
#include <cstdint>

// Every rounding to a whole number in the rules: nearest, halves up (also for negative values).
inline double roundHalfUp(double x) {
    return std::floor(x + 0.5);
}

// The nearest whole number as an integer, for values drawn or sent as whole numbers; 0 when not finite.
inline long long roundToWhole(double x) {
    return std::isfinite(x) ? static_cast<long long>(roundHalfUp(x)) : 0;
}

// Seconds as whole milliseconds, rounded as above: 1.1 gives 1100, 0.0005 gives 1, -0.0005 gives 0.
inline std::int64_t secondsToMs(double seconds) {
    return static_cast<std::int64_t>(roundHalfUp(seconds * 1000));
}
