#include "board/play/GameClock.h"

#include <cmath>

#include "board/controller/GameLoopManager.h"

namespace {
std::int64_t secondsToMs(double s) {
    return static_cast<std::int64_t>(std::llround(s * 1000));
}
}  // namespace

GameClock::~GameClock() {
    GameLoopManager::_ins().removeUnit(this);
}

void GameClock::startTimer(double addSeconds) {
    startMs_ = time_.nowMs();
    limitMs_ = GAME_MS + (addSeconds > 0 ? secondsToMs(addSeconds) : 0);
    pausedMs_ = 0;
    pauseAt_ = -1;
    waitedMs_ = 0;
    waitAt_ = -1;
    loopCalls_ = 0;
    waiting_ = false;
    timeOver_ = false;
    running_ = true;
    GameLoopManager::_ins().addUnit(this);
    if (setGamming) setGamming(true);
}

void GameClock::stopTimer() {
    running_ = false;
    GameLoopManager::_ins().removeUnit(this);
    if (setGamming) setGamming(false);
}

void GameClock::addExtraTime(double seconds) {
    limitMs_ = countedMs() + secondsToMs(seconds);
    timeOver_ = false;
    running_ = true;
    if (!waiting_) GameLoopManager::_ins().addUnit(this);
    if (setGamming) setGamming(true);
}

void GameClock::addClearBossTime(int lvtime) {
    if (remainingMs() > GAME_MS + 500) {
        limitMs_ = countedMs() + GAME_MS;
    } else {
        limitMs_ += 1000 + (static_cast<std::int64_t>(lvtime) + 1) * 100;
    }
}

void GameClock::waitStart() {
    if (waiting_) return;
    waiting_ = true;
    waitAt_ = time_.nowMs();
    GameLoopManager::_ins().removeUnit(this);
}

void GameClock::waitEnd() {
    if (!waiting_) return;
    waiting_ = false;
    waitedMs_ += time_.nowMs() - waitAt_;
    waitAt_ = -1;
    if (running_) GameLoopManager::_ins().addUnit(this);
}

void GameClock::loop() {
    if (!running_) return;
    ++loopCalls_;
    if (loopCalls_ % CHECK_EVERY != 0) return;
    if (remainingMs() > 0) return;
    timeOver_ = true;
    stopTimer();
    if (onTimeOver) onTimeOver();
}

void GameClock::pause() {
    if (pauseAt_ < 0) pauseAt_ = time_.nowMs();
}

void GameClock::resume() {
    if (pauseAt_ < 0) return;
    pausedMs_ += time_.nowMs() - pauseAt_;
    pauseAt_ = -1;
}

std::int64_t GameClock::waitedMs() const {
    return waitedMs_ + (waiting_ ? time_.nowMs() - waitAt_ : 0);
}

std::int64_t GameClock::countedMs() const {
    std::int64_t now = time_.nowMs();
    std::int64_t paused = pausedMs_ + (pauseAt_ >= 0 ? now - pauseAt_ : 0);
    return now - startMs_ - paused - waitedMs();
}

std::int64_t GameClock::remainingMs() const {
    return limitMs_ - countedMs();
}
