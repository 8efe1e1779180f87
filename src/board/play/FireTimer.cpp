/*
 * Counts fire mode in game-loop frames: start zeroes the count and joins the loop, while end
 * leaves it and keeps the last count readable.
 */
#include "board/play/FireTimer.h"

#include "board/controller/GameLoopManager.h"

FireTimer::~FireTimer() {
    GameLoopManager::_ins().removeUnit(this);
}

void FireTimer::start(int level) {
    level_ = level;
    frame_ = 0;
    running_ = true;
    GameLoopManager::_ins().addUnit(this);
}

void FireTimer::end() {
    running_ = false;
    GameLoopManager::_ins().removeUnit(this);
}

void FireTimer::reset() {
    end();
    frame_ = 0;
}

void FireTimer::giveBack() {
    if (running_ && frame_ > GIVE_BACK) frame_ -= GIVE_BACK;
}

void FireTimer::loop() {
    if (!running_) return;
    if (gamming && !gamming()) return;
    ++frame_;
    if (onCount) onCount(frame_);
    if (frame_ >= FIRE_FRAMES) {
        // Ended before the callback, so a start made from onRunOut stays in force.
        end();
        if (onRunOut) onRunOut();
    }
}
