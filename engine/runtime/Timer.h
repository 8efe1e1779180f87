#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/runtime/Clock.h"

namespace engine {

// A repeating timer run on the main thread by the frame step. Ticks fall at start + k * period on the
// millisecond clock, at most one per step: after a stall comes one tick, then the next future multiple.
class Timer {
public:
    Timer(std::shared_ptr<const Clock> clock, std::int64_t periodMs);

    // Counts a full period from now; does nothing while running.
    void start();
    void stop();
    bool running() const { return running_; }
    std::int64_t periodMs() const { return period_; }

    // One handler slot: setting replaces, clearing removes.
    void setOnTick(std::function<void()> fn) { onTick_ = std::move(fn); }
    void clearOnTick() { onTick_ = nullptr; }

private:
    friend class TimerSet;
    bool due(std::int64_t now) const { return running_ && now >= next_; }
    void tick(std::int64_t now);

    std::shared_ptr<const Clock> clock_;
    std::int64_t period_;
    std::int64_t start_ = 0;
    std::int64_t next_ = 0;
    bool running_ = false;
    std::function<void()> onTick_;
};

// The timers of the app, held weakly: a timer the game drops is gone.
class TimerSet {
public:
    explicit TimerSet(std::shared_ptr<const Clock> clock) : clock_(std::move(clock)) {}

    std::shared_ptr<Timer> make(std::int64_t periodMs);
    // Every due timer ticks once, in due order (ties in creation order).
    void runDue();

private:
    std::shared_ptr<const Clock> clock_;
    std::vector<std::weak_ptr<Timer>> timers_;
};

}  // namespace engine
