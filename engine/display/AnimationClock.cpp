/*
 * Passes elapsed time to a list of weakly held objects. An advance drops the expired entries, then
 * walks a copy of the list. The copy shares its entries with the live list, so an alive flag
 * cleared by a removal is seen by the walk in progress.
 */
#include "engine/display/AnimationClock.h"

#include <algorithm>
#include <cmath>

namespace engine {

void AnimationClock::prune() {
    std::erase_if(entries_, [](const auto& e) {
        if (!e->object.expired()) return false;
        e->alive = false;
        return true;
    });
}

void AnimationClock::add(const std::shared_ptr<Animatable>& object) {
    if (!object) return;
    prune();
    if (contains(object.get())) return;
    entries_.push_back(std::make_shared<Entry>(Entry{object, object.get(), true}));
}

void AnimationClock::remove(const Animatable* object) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        // The expiry test matters because a new object can sit at the address of a destroyed one
        // whose entry is still listed.
        if ((*it)->raw == object && !(*it)->object.expired()) {
            (*it)->alive = false;
            entries_.erase(it);
            return;
        }
    }
}

bool AnimationClock::contains(const Animatable* object) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const auto& e) { return e->raw == object && !e->object.expired(); });
}

void AnimationClock::purge() {
    for (auto& e : entries_)
        e->alive = false;
    entries_.clear();
}

std::size_t AnimationClock::size() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->object.expired(); }));
}

void AnimationClock::advance(std::int64_t microseconds) {
    prune();
    auto snapshot = entries_;
    for (const auto& e : snapshot) {
        if (!e->alive) continue;
        // The lock keeps the object alive through its own advanceTime, even if that call drops the
        // last other owner.
        if (auto object = e->object.lock()) object->advanceTime(microseconds);
    }
}

void AnimationClock::advanceSeconds(double seconds) {
    // Rounds to the nearest microsecond: 0.0166667 s becomes 16667.
    advance(static_cast<std::int64_t>(std::llround(seconds * 1e6)));
}

}  // namespace engine
