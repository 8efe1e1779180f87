/*
 * Runs tweens on a clock that moves only through advance(). Each advance collects the start,
 * update and complete events that fall due, sorts them by moment and then plays them, so getters,
 * setters and callbacks run only from there. Callbacks may add, pause or kill tweens meanwhile,
 * because the pass walks its own event list and checks each tween's state again before every
 * event. Finished tweens leave the list, and handles to them turn inactive.
 */
#include "engine/tween/TweenEngine.h"

#include <algorithm>
#include <utility>

#include "engine/tween/TweenState.h"

namespace engine {
namespace {

// Compares owners rather than addresses, which still works after the object has been destroyed.
bool sameOwner(const std::weak_ptr<const void>& a, const std::weak_ptr<const void>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

// Tells a pointer that never had an owner from an expired one: no target means run freely, an
// expired target means end.
bool isEmpty(const std::weak_ptr<const void>& w) {
    return sameOwner(w, std::weak_ptr<const void>{});
}

// The order matters: events of one tween at the same moment are sorted by it.
enum class EventKind { Start, Update, Complete };

struct Event {
    std::int64_t moment;
    std::uint64_t seq;
    EventKind kind;
    // Shared ownership keeps the state valid when a callback kills the tween in mid-pass.
    std::shared_ptr<detail::TweenState> tween;
};

void call(const std::function<void()>& fn) {
    if (!fn) return;
    auto copy = fn;  // the callback may kill or replace what holds it
    copy();
}

}  // namespace

bool TweenHandle::active() const {
    auto s = state_.lock();
    return s && !s->finished;
}

bool TweenHandle::paused() const {
    auto s = state_.lock();
    return s && !s->finished && s->paused();
}

TweenHandle TweenEngine::add(const std::weak_ptr<const void>& target, std::vector<TweenProperty> props,
                             TweenOptions opts, std::optional<TweenCurve> curve) {
    auto s = std::make_shared<detail::TweenState>();
    s->seq = nextSeq_++;
    s->target = target;
    s->hasTarget = !isEmpty(target);
    s->props = std::move(props);
    s->curve = std::move(curve);
    s->opts = std::move(opts);
    s->opts.durationMs = std::max<std::int64_t>(0, s->opts.durationMs);
    s->opts.delayMs = std::max<std::int64_t>(0, s->opts.delayMs);
    // Endless runs of zero length would have no end moment, so the tween would never complete.
    if (s->opts.durationMs == 0 && s->opts.repeatCount < 0) s->opts.repeatCount = 0;
    s->origin = now_;
    tweens_.push_back(s);
    return TweenHandle(s);
}

TweenHandle TweenEngine::delayedCall(std::int64_t delayMs, std::function<void()> fn,
                                     const std::weak_ptr<const void>& owner) {
    return add(owner, {},
               TweenOptions{.delayMs = delayMs, .ease = Ease::Linear, .onComplete = std::move(fn)});
}

// The flag silences events already queued for this tween. Pass a pointer held outside tweens_,
// since erasing compares against it while elements move.
void TweenEngine::finish(const StatePtr& s) {
    s->finished = true;
    std::erase(tweens_, s);
}

void TweenEngine::kill(const TweenHandle& tween) {
    if (auto s = tween.state_.lock(); s && !s->finished) finish(s);
}

void TweenEngine::killTweensOf(const std::weak_ptr<const void>& target) {
    if (isEmpty(target)) return;
    std::erase_if(tweens_, [&](const StatePtr& s) {
        if (!s->hasTarget || !sameOwner(s->target, target)) return false;
        s->finished = true;
        return true;
    });
}

bool TweenEngine::isTweening(const std::weak_ptr<const void>& target) const {
    if (isEmpty(target)) return false;
    return std::any_of(tweens_.begin(), tweens_.end(), [&](const StatePtr& s) {
        return s->hasTarget && sameOwner(s->target, target) && !s->target.expired();
    });
}

// Only a change of the combined state counts, so overlapping pauses are measured once. Paused at
// 100 and resumed at 250, a tween shifts its start and end by 150.
void TweenEngine::setPaused(detail::TweenState& s, bool self, bool value) {
    const bool was = s.paused();
    (self ? s.pausedSelf : s.pausedByAll) = value;
    const bool is = s.paused();
    // A tween made during an advance has its origin at the advance's end; it cannot be paused before that.
    const std::int64_t moment = std::max(currentMoment(), s.origin);
    if (!was && is) s.pausedAt = moment;
    if (was && !is) s.pauseShift += moment - s.pausedAt;
}

void TweenEngine::pause(const TweenHandle& tween) {
    if (auto s = tween.state_.lock(); s && !s->finished) setPaused(*s, true, true);
}

void TweenEngine::resume(const TweenHandle& tween) {
    if (auto s = tween.state_.lock(); s && !s->finished) setPaused(*s, true, false);
}

void TweenEngine::pauseAll() {
    for (auto& s : tweens_)
        setPaused(*s, false, true);
}

void TweenEngine::resumeAll() {
    for (auto& s : tweens_)
        setPaused(*s, false, false);
}

std::size_t TweenEngine::size() const {
    return static_cast<std::size_t>(
        std::count_if(tweens_.begin(), tweens_.end(), [this](const StatePtr& s) { return !targetGone(*s); }));
}

bool TweenEngine::targetGone(const detail::TweenState& s) const {
    return s.hasTarget && s.target.expired();
}

// Derives the position from the moment alone, so no rounding error builds up between updates.
void TweenEngine::applyAt(detail::TweenState& s, std::int64_t moment) {
    const std::int64_t duration = s.opts.durationMs;
    const std::int64_t local = std::max<std::int64_t>(0, moment - s.startMoment());
    double t = 1.0;
    bool backwards = false;
    if (duration > 0) {
        std::int64_t cycle = local / duration;
        t = static_cast<double>(local % duration) / static_cast<double>(duration);
        // Holds the last run at its end. With duration 100, one repeat and yoyo, local 200 would
        // be run 2 at t = 0; it becomes run 1 at t = 1, played backwards, which is the start
        // value.
        if (s.opts.repeatCount >= 0 &&
            local >= duration * (static_cast<std::int64_t>(s.opts.repeatCount) + 1)) {
            cycle = s.opts.repeatCount;
            t = 1.0;
        }
        backwards = s.opts.yoyo && (cycle % 2 == 1);
    } else {
        backwards = s.opts.yoyo && (std::max(0, s.opts.repeatCount) % 2 == 1);
    }
    const double e = ease(s.opts.ease, backwards ? 1.0 - t : t);
    for (std::size_t i = 0; i < s.props.size(); ++i) {
        const double a = s.from[i];
        if (s.props[i].set) s.props[i].set(a + (s.props[i].to - a) * e);
    }
    if (s.curve && s.curve->set) s.curve->set(curvePoint(s.curveFrom, s.curve->through, e));
}

void TweenEngine::advance(std::int64_t ms) {
    if (advancing_) return;  // not re-entrant: a callback cannot advance time under the running pass
    const std::int64_t to = now_ + std::max<std::int64_t>(0, ms);
    // Set before any callback runs, so a tween added by one has its origin at the end of this
    // advance.
    now_ = to;
    std::erase_if(tweens_, [this](const StatePtr& s) {
        if (!targetGone(*s)) return false;
        s->finished = true;
        return true;
    });

    // Each tween gets one update per advance, at its end or at `to`. From 0 to 100, a tween with
    // delay 50 and duration 30 starts at 50, then updates and completes at 80.
    std::vector<Event> events;
    for (const auto& s : tweens_) {
        if (s->paused()) continue;
        const std::int64_t start = s->startMoment();
        if (!s->started) {
            if (start > to) continue;
            events.push_back({start, s->seq, EventKind::Start, s});
        }
        const auto end = s->endMoment();
        if (end && *end <= to) {
            events.push_back({*end, s->seq, EventKind::Update, s});
            events.push_back({*end, s->seq, EventKind::Complete, s});
        } else {
            events.push_back({to, s->seq, EventKind::Update, s});
        }
    }
    std::sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        if (a.moment != b.moment) return a.moment < b.moment;
        if (a.seq != b.seq) return a.seq < b.seq;
        return a.kind < b.kind;
    });

    advancing_ = true;
    for (const Event& ev : events) {
        detail::TweenState& s = *ev.tween;
        // An earlier callback in this pass may have killed or paused this tween, or destroyed its
        // target.
        if (s.finished || s.paused()) continue;
        if (targetGone(s)) {
            finish(ev.tween);
            continue;
        }
        eventMoment_ = ev.moment;
        // Keeps the target alive while its setters run.
        const auto target = s.target.lock();
        switch (ev.kind) {
            case EventKind::Start:
                s.started = true;
                // Start values are read here, after the delay, so changes made to the target while
                // waiting are respected.
                s.from.clear();
                for (const auto& p : s.props)
                    s.from.push_back(p.get ? p.get() : 0.0);
                if (s.curve && s.curve->get) s.curveFrom = s.curve->get();
                call(s.opts.onStart);
                break;
            case EventKind::Update:
                applyAt(s, ev.moment);
                call(s.opts.onUpdate);
                break;
            case EventKind::Complete:
                // Finished before the callback, which therefore sees the tween as inactive and can
                // start a new one on the same target.
                finish(ev.tween);
                call(s.opts.onComplete);
                break;
        }
    }
    advancing_ = false;
}

}  // namespace engine
