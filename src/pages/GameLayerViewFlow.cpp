// The start and end of a game on the game screen, its fire-mode art, its flowers and its side bars.

#include <algorithm>

#include "DataDB/DBManager.h"
#include "Game.h"
#include "board/BoardManager.h"
#include "board/controller/GameLoopManager.h"
#include "board/views/BoardView.h"
#include "data/Config.h"
#include "pages/GameLayerView.h"

void GameLayerView::startGameAct() {
    Config& config = Config::_ins();
    setPosition(0, 0);

    cells_.nowMonsterIndex = std::clamp(config.monsterIndex, 0, 6);
    const MonsterAttData pet = DBManager::_ins().monsterDB->getMonsterInfo(cells_.nowMonsterIndex);
    for (size_t k = 0; k < cells_.magicImtemIndex.size(); ++k)
        cells_.magicImtemIndex[k] = pet.weaponLevelOf(std::string(1, static_cast<char>('A' + k)));

    config.isComboMode = false;
    endFireView();
    hud_.reset();

    if (BoardView* board = BoardManager::_ins().boardView.get()) board->createBoardAllView();
    start_->begin(cells_.nowMonsterIndex, pet.isOwn ? pet.level : 1);
    touches_.armPause();
    hud_.nowScoreView->viewNowScore(config.startFireNum);
    hud_.shieldWin->init();
    updateBlooms();
}

void GameLayerView::clockStarts() {
    GameTimer& timer = *hud_.timer;
    timer.startTimer();
    if (Config::_ins().startAddTime > 0) timer.addTime(Config::_ins().startAddTime);
    hud_.clearWin->viewSmilePop();
}

void GameLayerView::viewOnEnd() {
    GameOver& window = *hud_.gameOver;
    window.setY(0);
    window.setVisible(true);
    window.startEvent();
    // The taps stopped as the clock ran out, before it called this.
}

void GameLayerView::endGameOver(double seconds) {
    if (!playing()) return;
    if (seconds == 0) {
        if (Game* game = Config::_ins().game) game->endGame();
        return;
    }
    hud_.timer->extend(seconds);
}

void GameLayerView::stopAll() {
    hud_.stopAll();
    GameLoopManager::_ins().pause();
    start_->end();
    touches_.disarmPause();
    backdrop_.parkSideBars();
    cells_.stopFireball();
}

void GameLayerView::stopAllGameMotions() {
    clips_.purge();
    cells_.stopClips();
}

void GameLayerView::startFireView() {
    backdrop_.showFireArt();
    hud_.timer->startFireView();
}

void GameLayerView::endFireView() {
    backdrop_.showNormalArt();
    hud_.timer->endFireView();
}

void GameLayerView::updateBlooms() {
    hud_.updateBlooms();
}

void GameLayerView::viewAlertBg() {
    backdrop_.flashSideBars();
}
