/*
 * Schedules repeating timers against one shared clock: make() registers them, runDue() collects
 * those that are due and ticks them. The period is at least 1 because tick() divides by it.
 */
#include "engine/runtime/Timer.h"

#include <algorithm>

namespace engine {

Timer::Timer(std::shared_ptr<const Clock> clock, std::int64_t periodMs)
    : clock_(std::move(clock)), period_(std::max<std::int64_t>(1, periodMs)) {}

void Timer::start() {
    if (running_) return;
    running_ = true;
    start_ = clock_->nowMs();
    next_ = start_ + period_;
}

void Timer::stop() {
    running_ = false;
}

// With start 1000, period 100 and now 1350, the next tick is at 1400. It is set before the handler
// runs, so a restart from inside the handler keeps its own time.
void Timer::tick(std::int64_t now) {
    // Missed periods are dropped: the next tick is the first multiple after now.
    next_ = start_ + ((now - start_) / period_ + 1) * period_;
    if (!onTick_) return;
    // Running a copy lets the handler replace or clear itself.
    auto fn = onTick_;
    fn();
}

std::shared_ptr<Timer> TimerSet::make(std::int64_t periodMs) {
    std::erase_if(timers_, [](const std::weak_ptr<Timer>& t) { return t.expired(); });
    auto timer = std::make_shared<Timer>(clock_, periodMs);
    timers_.push_back(timer);
    return timer;
}

void TimerSet::runDue() {
    const std::int64_t now = clock_->nowMs();
    std::vector<std::shared_ptr<Timer>> due;
    for (const auto& w : timers_) {
        if (auto t = w.lock(); t && t->due(now)) due.push_back(std::move(t));
    }
    std::stable_sort(due.begin(), due.end(),
                     [](const auto& a, const auto& b) { return a->next_ < b->next_; });
    for (const auto& t : due) {
        // An earlier handler may have stopped or restarted it.
        if (t->due(now)) t->tick(now);
    }
}

}  // namespace engine
