#pragma once

#include <functional>

#include "board/controller/GameLoopUnit.h"

// The count of the fire-mode bar: one frame per game-loop frame while the clock runs, fire mode
// ending at frame 240; each combo within fire mode gives 20 frames back once more than 20 have passed.
// The HUD's combo view draws it.
class FireTimer : public GameLoopUnit {
public:
    static constexpr int FIRE_FRAMES = 240;
    static constexpr int GIVE_BACK = 20;

    ~FireTimer() override;

    void start(int level);
    void end();
    // Ended, and the count back at 0 (a new game).
    void reset();
    void giveBack();

    void loop() override;

    bool running() const { return running_; }
    int frame() const { return frame_; }
    int level() const { return level_; }

    std::function<bool()> gamming;           // whether the game clock runs
    std::function<void(int frame)> onCount;  // each frame counted, before a run-out at the last
    std::function<void()> onRunOut;          // the end of fire mode

private:
    bool running_ = false;
    int frame_ = 0;
    int level_ = 0;
};
