#include "board/play/TweenPlayTime.h"

#include "engine/runtime/Runtime.h"
#include "engine/tween/TweenEngine.h"

TweenPlayTime::TweenPlayTime(const engine::Runtime& runtime, engine::TweenEngine& tweens)
    : runtime_(runtime), tweens_(tweens) {}

std::int64_t TweenPlayTime::nowMs() const {
    return runtime_.nowMs();
}

void TweenPlayTime::after(std::int64_t delayMs, std::function<void()> fn) {
    tweens_.delayedCall(delayMs, std::move(fn), lifetime_.owner());
}
