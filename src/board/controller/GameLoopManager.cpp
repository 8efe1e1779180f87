#include "board/controller/GameLoopManager.h"

#include <algorithm>
#include <memory>

namespace {
std::unique_ptr<GameLoopManager>& instance() {
    static std::unique_ptr<GameLoopManager> ins;
    return ins;
}
}  // namespace

GameLoopManager& GameLoopManager::_ins() {
    if (!instance()) instance() = std::make_unique<GameLoopManager>();
    return *instance();
}

void GameLoopManager::destroy() {
    instance().reset();
}

void GameLoopManager::init() {
    isPlay = STOPED;
    targets.clear();
    stamps_.clear();
    ++removals_;
}

void GameLoopManager::playGame() {
    if (isPlay != STOPED) return;
    isPlay = PLAY;
    subscribed_ = true;
}

void GameLoopManager::pause() {
    if (isPlay != PLAY) return;
    subscribed_ = false;
    isPlay = PAUSE;
    std::vector<GameLoopUnit*> snapshot = targets;
    for (GameLoopUnit* u : snapshot) {
        if (hasUnit(u)) u->pause();
    }
}

void GameLoopManager::resume() {
    if (isPlay != PAUSE) return;
    isPlay = PLAY;
    subscribed_ = true;
    std::vector<GameLoopUnit*> snapshot = targets;
    for (GameLoopUnit* u : snapshot) {
        if (hasUnit(u)) u->resume();
    }
}

void GameLoopManager::stopPlay() {
    if (isPlay != PLAY && isPlay != PAUSE) return;
    isPlay = STOPED;
    subscribed_ = false;
}

void GameLoopManager::addUnit(GameLoopUnit* unit) {
    if (unit == nullptr || hasUnit(unit)) return;
    targets.push_back(unit);
    stamps_.push_back(nextStamp_++);
}

void GameLoopManager::removeUnit(GameLoopUnit* unit) {
    auto it = std::find(targets.begin(), targets.end(), unit);
    if (it == targets.end()) return;
    auto i = it - targets.begin();
    targets.erase(it);
    stamps_.erase(stamps_.begin() + i);
    ++removals_;
}

bool GameLoopManager::hasUnit(const GameLoopUnit* unit) const {
    return std::find(targets.begin(), targets.end(), unit) != targets.end();
}

bool GameLoopManager::stillRegistered(const Entry& e) const {
    // Stamps only grow and removals keep the order, so they stay sorted: a stamp names one
    // registration, found by halving instead of a walk over every unit for every unit.
    auto it = std::lower_bound(stamps_.begin(), stamps_.end(), e.stamp);
    return it != stamps_.end() && *it == e.stamp &&
           targets[static_cast<size_t>(it - stamps_.begin())] == e.unit;
}

void GameLoopManager::frame() {
    if (!subscribed_ || targets.empty()) return;
    std::vector<Entry> snapshot;
    snapshot.reserve(targets.size());
    for (size_t i = targets.size(); i-- > 0;)
        snapshot.push_back({targets[i], stamps_[i]});
    const std::uint64_t removals = removals_;
    for (const Entry& e : snapshot) {
        // A loop stopped or paused by a unit (the end of a game) calls no one else in this frame.
        if (!subscribed_) return;
        // A unit that left (or left and joined again) since the frame began waits for the next frame;
        // while nothing has left, every unit of the snapshot is still there.
        if (removals == removals_ || stillRegistered(e)) e.unit->loop();
    }
}
