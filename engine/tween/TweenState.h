#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/tween/Tween.h"

namespace engine::detail {

struct TweenState {
    std::uint64_t seq = 0;
    std::weak_ptr<const void> target;
    bool hasTarget = false;
    std::vector<TweenProperty> props;
    std::vector<double> from;
    std::optional<TweenCurve> curve;
    TweenPoint curveFrom;
    TweenOptions opts;

    // Engine milliseconds at which the tween's own time began, and the paused spans since then.
    std::int64_t origin = 0;
    std::int64_t pauseShift = 0;
    std::int64_t pausedAt = 0;
    bool pausedSelf = false;
    bool pausedByAll = false;

    bool started = false;
    bool finished = false;  // completed or killed: no callback of it runs any more

    bool paused() const { return pausedSelf || pausedByAll; }
    std::int64_t startMoment() const { return origin + pauseShift + opts.delayMs; }
    std::optional<std::int64_t> endMoment() const {
        if (opts.repeatCount < 0) return std::nullopt;
        return startMoment() + opts.durationMs * (static_cast<std::int64_t>(opts.repeatCount) + 1);
    }
};

}  // namespace engine::detail
