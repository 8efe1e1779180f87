#pragma once

#include "engine/display/Container.h"
#include "engine/display/Image.h"
#include "utils/LateAnswers.h"

// The touches of the game screen: a touch that begins anywhere on it becomes a column and a row of the
// board for the board's tap handler, and one that begins on the pause control, once a game has armed
// it, pauses the game under the pause overlay.
class GameTouches {
public:
    // cells: the layer of the cell holders, at the board origin.
    GameTouches(engine::Container& screen, const engine::Container& cells, engine::Image& pauseControl);
    GameTouches(const GameTouches&) = delete;
    GameTouches& operator=(const GameTouches&) = delete;

    void armPause() { pauseArmed_ = true; }
    void disarmPause() { pauseArmed_ = false; }

private:
    void touched(const engine::TouchEvent& e);
    void pauseTouched(const engine::TouchEvent& e);

    engine::Container& screen_;
    const engine::Container& cells_;
    bool pauseArmed_ = false;
    RunGuard lifetime_;  // its one run, as long as this object: the listeners set in its constructor check it
};
