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
}

bool GameLoopManager::hasUnit(const GameLoopUnit* unit) const {
    return std::find(targets.begin(), targets.end(), unit) != targets.end();
}

bool GameLoopManager::stillRegistered(const Entry& e) const {
    for (size_t i = 0; i < targets.size(); ++i) {
        if (targets[i] == e.unit) return stamps_[i] == e.stamp;
    }
    return false;
}

void GameLoopManager::frame() {
    if (!subscribed_ || targets.empty()) return;
    std::vector<Entry> snapshot;
    snapshot.reserve(targets.size());
    for (size_t i = targets.size(); i-- > 0;)
        snapshot.push_back({targets[i], stamps_[i]});
    for (const Entry& e : snapshot) {
        // A loop stopped or paused by a unit (the end of a game) calls no one else in this frame.
        if (!subscribed_) return;
        // A unit that left (or left and joined again) since the frame began waits for the next frame.
        if (stillRegistered(e)) e.unit->loop();
    }
}
