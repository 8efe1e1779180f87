#pragma once

#include <cmath>

// Every rounding to a whole number in the rules: nearest, halves up (also for negative values).
inline double roundHalfUp(double x) {
    return std::floor(x + 0.5);
}
