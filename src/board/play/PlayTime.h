#pragma once

#include <cstdint>
#include <functional>

// The runtime's millisecond clock and its delayed calls, as the play models see them. The game runs
// them on the runtime's clock and tweens; tests run them on a manual clock.
class PlayTime {
public:
    virtual ~PlayTime() = default;
    virtual std::int64_t nowMs() const = 0;
    // Runs fn once, delayMs from now, between frames; calls due at the same time run in the order
    // they were asked for.
    virtual void after(std::int64_t delayMs, std::function<void()> fn) = 0;
};
