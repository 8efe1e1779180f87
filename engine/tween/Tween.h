#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/tween/Ease.h"

namespace engine {

// One animated double: read when the tween starts (after its delay), written on every update.
struct TweenProperty {
    std::function<double()> get{};
    std::function<void(double)> set{};
    double to = 0.0;
};

struct TweenPoint {
    double x = 0.0;
    double y = 0.0;
};

// x and y moved together along a curve from the start point through every given point, ending at the last.
struct TweenCurve {
    std::function<TweenPoint()> get{};
    std::function<void(TweenPoint)> set{};
    std::vector<TweenPoint> through{};
};

struct TweenOptions {
    std::int64_t durationMs = 0;
    std::int64_t delayMs = 0;
    Ease ease = Ease::OutQuad;
    int repeatCount = 0;  // extra runs after the first; -1 repeats for ever
    bool yoyo = false;    // every other run goes backwards
    std::function<void()> onStart{};
    std::function<void()> onUpdate{};
    std::function<void()> onComplete{};
};

namespace detail {
struct TweenState;
}

// Refers to a tween without keeping it in the engine; stays valid (and inactive) after the tween ends.
class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(std::weak_ptr<detail::TweenState> state) : state_(std::move(state)) {}

    // Running, delayed or paused: neither completed nor killed.
    bool active() const;
    bool paused() const;

private:
    friend class TweenEngine;
    std::weak_ptr<detail::TweenState> state_;
};

// Where a curve through `through` is at eased progress e, starting from `start`. With one way point M
// before the end E it is the quadratic Bezier whose control is 2M - (S + E) / 2, so it passes M at 0.5.
TweenPoint curvePoint(TweenPoint start, const std::vector<TweenPoint>& through, double e);

}  // namespace engine
