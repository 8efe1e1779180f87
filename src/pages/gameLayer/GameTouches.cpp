#include "pages/gameLayer/GameTouches.h"

#include <cmath>

#include "board/controller/GameLoopManager.h"
#include "data/Config.h"
#include "pages/alertWin/AlertBackAct.h"

GameTouches::GameTouches(engine::Container& screen, const engine::Container& cells,
                         engine::Image& pauseControl)
    : screen_(screen), cells_(cells) {
    screen.addTouchListener([run = lifetime_.run(), this](const engine::TouchEvent& e) {
        if (run.current()) touched(e);
    });
    pauseControl.addTouchListener([run = lifetime_.run(), this](const engine::TouchEvent& e) {
        if (run.current()) pauseTouched(e);
    });
}

void GameTouches::touched(const engine::TouchEvent& e) {
    if (e.phase != engine::TouchPhase::Began) return;
    // The screen's own units, so that the shake of a wave change does not move the cells.
    const engine::Point p = e.location(screen_);
    const int column = static_cast<int>(std::floor((p.x - cells_.x()) / Config::GAP_X));
    const int row = static_cast<int>(std::floor((p.y - cells_.y()) / Config::GAP_Y));
    Config& config = Config::_ins();
    config.userPointX = p.x;
    config.userPointY = p.y;
    if (Config::boardCheck) Config::boardCheck(column, row);
}

void GameTouches::pauseTouched(const engine::TouchEvent& e) {
    if (e.phase != engine::TouchPhase::Began || !pauseArmed_) return;
    GameLoopManager::_ins().pause();
    Config& config = Config::_ins();
    config.pauseGame();
    if (config.popBack) config.popBack->openAlert(AlertBackAct::PAUSE);
}
