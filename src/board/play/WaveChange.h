#pragma once

#include <functional>
#include <memory>

#include "board/play/PlayTime.h"
#include "utils/LateAnswers.h"

// The timing of a wave change: the clock waits from the start; the board shifts in the new monster
// rows 150 ms in, at the start of the boss's jump; 200 ms of jump and 300 ms of the next monster's
// flight later the wave change ends and the clock goes on. The HUD's boss view plays it.
class WaveChange {
public:
    static constexpr int SHIFT_MS = 150;
    static constexpr int JUMP_MS = 200;
    static constexpr int FLY_MS = 300;

    struct Hooks {
        std::function<void()> waitStart;       // the game clock waits
        std::function<void()> moveDownBlocks;  // the board shift
        std::function<void()> flyIn;           // the next monster flies in
        std::function<void()> end;             // shown full again; the board opens, the clock goes on
    };

    WaveChange(PlayTime& time, Hooks hooks);

    void showIn();
    // Drops the steps still to come (the end of a game).
    void cancel();

    bool running() const { return running_; }
    bool shifted() const { return shifted_; }

private:
    void step(int delay, void (WaveChange::*fn)());
    void doShift();
    void doFly();
    void doEnd();

    PlayTime& time_;
    Hooks hooks_;
    RunGuard run_;  // one run from each showIn to its end or cancel
    bool running_ = false;
    bool shifted_ = false;
};
