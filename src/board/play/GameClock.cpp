#include "board/play/GameClock.h"

#include "board/controller/GameLoopManager.h"
#include "utils/Round.h"

GameClock::~GameClock() {
    GameLoopManager::_ins().removeUnit(this);
    if (running()) gamming_ = false;
}

void GameClock::startTimer(double addSeconds) {
    startMs_ = time_.nowMs();
    limitMs_ = GAME_MS;
    pausedMs_ = 0;
    pauseAt_ = -1;
    waitedMs_ = 0;
    waitAt_ = -1;
    overMs_ = 0;
    overAt_ = -1;
    loopCalls_ = 0;
    state_ = State::Counting;
    join();
    gamming_ = true;
    if (addSeconds > 0) addTime(secondsToMs(addSeconds));
}

void GameClock::stopTimer() {
    state_ = State::Idle;
    leave();
    gamming_ = false;
}

void GameClock::addTime(std::int64_t ms) {
    if (remainingMs() > RESET_ABOVE_MS) {
        // The limit is compared with counted time, not with the wall clock. With 20000 ms counted
        // it becomes 80000, which leaves exactly 60000.
        limitMs_ = countedMs() + GAME_MS;
    } else {
        limitMs_ += ms;
    }
}

void GameClock::addClearBossTime(int lvtime) {
    addTime(1000 + (static_cast<std::int64_t>(lvtime) + 1) * 100);
}

void GameClock::addExtraTime(double seconds) {
    if (state_ != State::Over) return;
    addTime(secondsToMs(seconds));
    overMs_ += time_.nowMs() - overAt_;
    overAt_ = -1;
    state_ = State::Counting;
    join();
    gamming_ = true;
}

void GameClock::waitStart() {
    if (state_ == State::Waiting) {
        waitAt_ = time_.nowMs();
        return;
    }
    if (state_ != State::Counting) return;
    state_ = State::Waiting;
    waitAt_ = time_.nowMs();
    // Leaving closes an open pause at the moment the wait begins, so the two spans never overlap
    // and no time is subtracted twice.
    leave();
}

void GameClock::waitEnd() {
    if (state_ != State::Waiting) return;
    waitedMs_ += time_.nowMs() - waitAt_;
    waitAt_ = -1;
    state_ = State::Counting;
    join();
}

void GameClock::join() {
    GameLoopManager& loop = GameLoopManager::_ins();
    loop.addUnit(this);
    if (loop.isPlay == GameLoopManager::PAUSE) pauseAt_ = time_.nowMs();
}

void GameClock::leave() {
    GameLoopManager::_ins().removeUnit(this);
    resume();
}

void GameClock::loop() {
    if (state_ != State::Counting) return;
    ++loopCalls_;
    if (loopCalls_ % CHECK_EVERY != 0) return;
    const std::int64_t remaining = remainingMs();
    if (remaining <= 0) {
        state_ = State::Over;
        overAt_ = time_.nowMs();
        leave();
        gamming_ = false;
        if (onTimeOver) onTimeOver();
    }
    if (onCheck) onCheck(remaining);
}

void GameClock::pause() {
    // A repeated pause keeps the first moment, so the whole span is subtracted on resume.
    if (state_ == State::Counting && pauseAt_ < 0) pauseAt_ = time_.nowMs();
}

void GameClock::resume() {
    if (pauseAt_ < 0) return;
    pausedMs_ += time_.nowMs() - pauseAt_;
    pauseAt_ = -1;
}

std::int64_t GameClock::pausedMs() const {
    return pausedMs_ + (pauseAt_ >= 0 ? time_.nowMs() - pauseAt_ : 0);
}

std::int64_t GameClock::waitedMs() const {
    return waitedMs_ + (waitAt_ >= 0 ? time_.nowMs() - waitAt_ : 0);
}

std::int64_t GameClock::countedMs() const {
    const std::int64_t now = time_.nowMs();
    const std::int64_t over = overMs_ + (overAt_ >= 0 ? now - overAt_ : 0);
    return now - startMs_ - pausedMs() - waitedMs() - over;
}

std::int64_t GameClock::remainingMs() const {
    return limitMs_ - countedMs();
}
