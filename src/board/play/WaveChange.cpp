#include "board/play/WaveChange.h"

WaveChange::WaveChange(PlayTime& time, Hooks hooks) : time_(time), hooks_(std::move(hooks)) {}

void WaveChange::showIn() {
    run_.next();
    running_ = true;
    shifted_ = false;
    if (hooks_.waitStart) hooks_.waitStart();
    step(SHIFT_MS, &WaveChange::doShift);
}

void WaveChange::cancel() {
    run_.next();
    running_ = false;
}

void WaveChange::step(int delay, void (WaveChange::*fn)()) {
    time_.after(delay, [this, run = run_.run(), fn] {
        if (run.current()) (this->*fn)();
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
