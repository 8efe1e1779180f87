#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "board/play/PlayTime.h"

// A manual millisecond clock with delayed calls, fired in due order (ties in the order asked for)
// when the test advances it.
class ManualTime : public PlayTime {
public:
    std::int64_t nowMs() const override { return now_; }
    void after(std::int64_t delayMs, std::function<void()> fn) override {
        calls_.push_back({now_ + std::max<std::int64_t>(0, delayMs), seq_++, std::move(fn)});
    }

    // Moves the clock to t, running every call due by then; calls they add that are due by t run too.
    void advanceTo(std::int64_t t) {
        for (;;) {
            auto it = std::min_element(calls_.begin(), calls_.end(), [](const Call& a, const Call& b) {
                return a.due != b.due ? a.due < b.due : a.seq < b.seq;
            });
            if (it == calls_.end() || it->due > t) break;
            Call c = std::move(*it);
            calls_.erase(it);
            now_ = std::max(now_, c.due);
            c.fn();
        }
        now_ = std::max(now_, t);
    }
    void setNow(std::int64_t t) { now_ = t; }
    size_t pending() const { return calls_.size(); }
    void clear() { calls_.clear(); }

private:
    struct Call {
        std::int64_t due;
        std::uint64_t seq;
        std::function<void()> fn;
    };
    std::int64_t now_ = 0;
    std::uint64_t seq_ = 0;
    std::vector<Call> calls_;
};
