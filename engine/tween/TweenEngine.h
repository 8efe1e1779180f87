#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/tween/Tween.h"

namespace engine {

class DisplayObject;

// Target values on a display object; absent ones are left alone. `scale` sets both axes;
// `bezierThrough` moves x and y along a curve through the points, ending at the last.
struct TweenProps {
    std::optional<double> x{};
    std::optional<double> y{};
    std::optional<double> scaleX{};
    std::optional<double> scaleY{};
    std::optional<double> scale{};
    std::optional<double> alpha{};
    std::optional<double> rotation{};
    std::vector<TweenPoint> bezierThrough{};
};

// Every tween and delayed call of the app. Time is whole milliseconds handed in by advance(); progress is
// derived from it afresh on every update. Within one advance the callbacks run in the order of the moments
// they fall due (ties in creation order), so the result does not depend on how time is sliced. A tween
// made during an advance starts in the next one. A tween's target is held weakly: when it is destroyed the
// tween ends silently.
class TweenEngine {
public:
    TweenEngine() = default;
    TweenEngine(const TweenEngine&) = delete;
    TweenEngine& operator=(const TweenEngine&) = delete;

    TweenHandle add(const std::weak_ptr<const void>& target, std::vector<TweenProperty> props,
                    TweenOptions opts, std::optional<TweenCurve> curve = std::nullopt);

    // tweens.to(obj, {.y = 224}, {.durationMs = 250, .onComplete = done})
    TweenHandle to(const std::shared_ptr<DisplayObject>& target, const TweenProps& props, TweenOptions opts);

    // A tween without properties; killTweensOf(owner) kills it. Without an owner it always runs.
    TweenHandle delayedCall(std::int64_t delayMs, std::function<void()> fn,
                            const std::weak_ptr<const void>& owner = {});

    void kill(const TweenHandle& tween);
    void killTweensOf(const std::weak_ptr<const void>& target);
    bool isTweening(const std::weak_ptr<const void>& target) const;

    void pause(const TweenHandle& tween);
    void resume(const TweenHandle& tween);
    // Marks the tweens alive now; tweens made later run. A flag, not a counter: one resumeAll undoes any
    // number of pauseAll, and never resumes a tween paused on its own.
    void pauseAll();
    void resumeAll();

    void advance(std::int64_t ms);
    std::int64_t now() const { return now_; }
    std::size_t size() const;

private:
    using StatePtr = std::shared_ptr<detail::TweenState>;

    std::int64_t currentMoment() const { return advancing_ ? eventMoment_ : now_; }
    void setPaused(detail::TweenState& s, bool self, bool value);
    void finish(const StatePtr& s);
    bool targetGone(const detail::TweenState& s) const;
    void applyAt(detail::TweenState& s, std::int64_t moment);

    std::vector<StatePtr> tweens_;
    std::uint64_t nextSeq_ = 0;
    std::int64_t now_ = 0;
    std::int64_t eventMoment_ = 0;
    bool advancing_ = false;
};

}  // namespace engine
