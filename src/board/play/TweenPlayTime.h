#pragma once

#include <memory>

#include "board/play/PlayTime.h"
#include "utils/LateAnswers.h"

namespace engine {
class Runtime;
class TweenEngine;
}  // namespace engine

// The play models' time in the running game: the runtime's millisecond clock, and delayed calls on
// the tween engine, so the pause overlay holds them with every other tween.
class TweenPlayTime : public PlayTime {
public:
    TweenPlayTime(const engine::Runtime& runtime, engine::TweenEngine& tweens);

    std::int64_t nowMs() const override;
    void after(std::int64_t delayMs, std::function<void()> fn) override;

private:
    const engine::Runtime& runtime_;
    engine::TweenEngine& tweens_;
    RunGuard lifetime_;  // its one run: a delayed call outliving this is dropped
};
