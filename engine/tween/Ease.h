#pragma once

namespace engine {

// f(0) = 0 and f(1) = 1 for every curve; elastic overshoots in between.
enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InQuart,
    OutQuart,
    InOutQuart,
    InSine,
    OutSine,
    InOutSine,
    OutElastic,
    OutBounce,
};

double ease(Ease curve, double t);

}  // namespace engine
