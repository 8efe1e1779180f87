/*
 * Chains shift, flight and end through PlayTime::after, each step asking for the next once its own
 * hook has returned. PlayTime cannot withdraw a call, so showIn and cancel raise the generation
 * number instead, and a step asked for under an older number does nothing.
 */
#include "board/play/WaveChange.h"

WaveChange::WaveChange(PlayTime& time, Hooks hooks) : time_(time), hooks_(std::move(hooks)) {}

void WaveChange::showIn() {
    ++generation_;
    running_ = true;
    shifted_ = false;
    if (hooks_.waitStart) hooks_.waitStart();
    step(SHIFT_MS, &WaveChange::doShift);
}

void WaveChange::cancel() {
    ++generation_;
    running_ = false;
}

void WaveChange::step(int delay, void (WaveChange::*fn)()) {
    std::weak_ptr<bool> alive = alive_;
    int generation = generation_;
    time_.after(delay, [this, alive, generation, fn] {
        if (alive.expired() || generation != generation_) return;
        (this->*fn)();
    });
}

void WaveChange::doShift() {
    shifted_ = true;
    if (hooks_.moveDownBlocks) hooks_.moveDownBlocks();
    step(JUMP_MS, &WaveChange::doFly);
}

void WaveChange::doFly() {
    if (hooks_.flyIn) hooks_.flyIn();
    step(FLY_MS, &WaveChange::doEnd);
}

void WaveChange::doEnd() {
    // Cleared first, so running() is already false inside the hook.
    running_ = false;
    if (hooks_.end) hooks_.end();
}
