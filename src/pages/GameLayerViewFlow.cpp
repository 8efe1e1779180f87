// The start and end of a game on the game screen, its fire-mode backgrounds, flowers and side bars.

#include <algorithm>

#include "DataDB/DBManager.h"
#include "DataDB/LM_UserDB.h"
#include "Game.h"
#include "board/BoardManager.h"
#include "board/controller/GameLoopManager.h"
#include "board/views/BoardView.h"
#include "board/views/gameUI/ClearView.h"
#include "board/views/gameUI/CoinViews.h"
#include "board/views/gameUI/ComboView.h"
#include "board/views/gameUI/GameOver.h"
#include "board/views/gameUI/GameScore.h"
#include "board/views/gameUI/GameTimer.h"
#include "board/views/gameUI/MagicSlot.h"
#include "board/views/gameUI/NowScore.h"
#include "board/views/gameUI/NowScoreView.h"
#include "board/views/gameUI/ShieldItemWin.h"
#include "board/views/gameUI/items/BloomEffect.h"
#include "data/Config.h"
#include "data/GamePlayData.h"
#include "pages/GameLayerView.h"
#include "pages/alertWin/AlertPop.h"

namespace {

constexpr std::int64_t DROP_MS = 250;
constexpr std::int64_t HOLD_MS = 1000;
constexpr std::int64_t SHRINK_MS = 250;
constexpr double BAR_LEFT_PARKED = -36;
constexpr double BAR_RIGHT_PARKED = 482;

std::shared_ptr<engine::SubTexture> picture(const std::string& atlas, const std::string& region) {
    return GameAsset::_ins().getTextureFromAtlas(atlas, region);
}

void endGameAlert() {
    if (Game* game = Config::_ins().game) game->endGameAlert();
}

}  // namespace

// The start of a game

void GameLayerView::startGameAct() {
    Config& config = Config::_ins();
    gameOn_ = true;
    setPosition(0, 0);

    nowMonsterIndex = std::clamp(config.monsterIndex, 0, 6);
    const MonsterAttData pet = DBManager::_ins().monsterDB->getMonsterInfo(nowMonsterIndex);
    for (size_t k = 0; k < magicImtemIndex.size(); ++k)
        magicImtemIndex[k] = pet.weaponLevelOf(std::string(1, static_cast<char>('A' + k)));

    config.isComboMode = false;
    endFireView();
    magicSlot->initView();
    comboView->init();
    config.updateNowGameCombo();
    gameScoreView->initView();
    coinView->updateCoin(0);
    timer->initView();
    clearWin->reFace();

    if (BoardView* board = BoardManager::_ins().boardView.get()) board->createBoardAllView();
    startSequence(pet);
    pauseArmed_ = true;
    nowScoreView->viewNowScore(config.startFireNum);
    shieldWin->init();
    updateBlooms();
}

void GameLayerView::startSequence(const MonsterAttData& pet) {
    auto run = std::make_shared<StartRun>();
    startRun_ = run;
    engine::TweenEngine& tweens = PageView::tweens();
    tweens.killTweensOf(startImg);
    startImg->setTexture(
        picture(GameAsset::ATLAS_SELECT_MONSTER, startPicture(nowMonsterIndex, pet.isOwn ? pet.level : 1)));
    startImg->setScale(0.8);
    startImg->setPosition(PET_X[static_cast<size_t>(nowMonsterIndex)], -320);
    startImg->setVisible(true);
    startImgBG->setVisible(true);
    auto weak = self();
    tweens.to(startImg, {.y = START_DROP_Y}, {.durationMs = DROP_MS, .onComplete = [weak, run] {
                                                  if (auto screen = weak.lock()) screen->pay(run, false);
                                              }});
}

// The coins of the chosen start items, then one life. These are charged for every game that started,
// also one that ended meanwhile; only the steps on the screen belong to the game still running.
void GameLayerView::pay(const Run& run, bool quiet) {
    if (run->paid) return;
    run->paid = true;
    const GamePlayData* play = Config::_ins().gamePlayData;
    const GamePlayData::ItemUse use =
        play ? play->getItemUseEnable() : GamePlayData::ItemUse{.isEnable = true};
    auto weak = self();
    if (!use.isEnable) {
        if (quiet || !current(run)) return;
        if (AlertPop* alert = Config::_ins().alert) {
            alert->openAlert(AlertPop::LACKINGCOINGAME, false, [weak, run](bool) {
                auto screen = weak.lock();
                if (screen && screen->current(run)) endGameAlert();
            });
        }
        return;
    }
    LM_UserDB::getInstance().saveCoinXP(-use.sumPrice, [weak, run](bool) {
        LM_UserDB::getInstance().usePlayLife([weak, run](bool ok) {
            if (auto screen = weak.lock()) screen->lifeSpent(run, ok);
        });
    });
}

void GameLayerView::lifeSpent(const Run& run, bool ok) {
    if (!current(run)) return;
    auto weak = self();
    if (!ok) {
        if (AlertPop* alert = Config::_ins().alert) {
            alert->openAlert(AlertPop::SERVERCONNECTERROR, false, [weak, run](bool) {
                auto screen = weak.lock();
                if (screen && screen->current(run)) endGameAlert();
            });
        }
        return;
    }
    Config::_ins().playSound("snStart");
    PageView::tweens().delayedCall(
        HOLD_MS,
        [weak, run] {
            if (auto screen = weak.lock()) screen->shrink(run);
        },
        startImg);
}

void GameLayerView::shrink(const Run& run) {
    if (!current(run)) return;
    auto weak = self();
    PageView::tweens().to(startImg, {.x = 32, .y = boardTop_ - 83, .scale = 0.2},
                          {.durationMs = SHRINK_MS,
                           .onStart =
                               [weak, run] {
                                   auto screen = weak.lock();
                                   if (!screen || !screen->current(run)) return;
                                   screen->startImgBG->setVisible(false);
                                   BoardView* board = BoardManager::_ins().boardView.get();
                                   if (board && Config::_ins().easeViewMode) board->easeViewStart();
                               },
                           .onComplete =
                               [weak, run] {
                                   if (auto screen = weak.lock()) screen->startClock(run);
                               }});
}

void GameLayerView::startClock(const Run& run) {
    if (!current(run)) return;
    Config& config = Config::_ins();
    timer->startTimer();
    if (config.startAddTime > 0) timer->addTime(config.startAddTime);
    startImg->setVisible(false);
    clearWin->viewSmilePop();
}

// The end of a game

void GameLayerView::viewOnEnd() {
    gameOver->setY(0);
    gameOver->setVisible(true);
    gameOver->startEvent();
    // The taps stopped as the clock ran out, before it called this.
}

void GameLayerView::endGameOver(double seconds) {
    if (!gameOn_) return;
    if (seconds == 0) {
        if (Game* game = Config::_ins().game) game->endGame();
        return;
    }
    timer->extend(seconds);
}

void GameLayerView::stopAll() {
    timer->stopTimer();
    GameLoopManager::_ins().pause();
    engine::TweenEngine& tweens = PageView::tweens();
    // A start sequence cut short still charges its game, without a word on the screen.
    if (startRun_ && !startRun_->paid) pay(startRun_, true);
    gameOn_ = false;
    pauseArmed_ = false;
    tweens.killTweensOf(startImg);
    tweens.killTweensOf(startImgBG);
    parkSideBars();
    if (const auto& ball = itemEffects[FIREBALL]) tweens.killTweensOf(ball);
    // What each HUD piece stops at the end of a game.
    clearWin->abort();
    blooms->abort();
    nowScore->abort();
    coinView->flushAll();
    gameOver->abort();
    magicSlot->initView();
    comboView->endEvent();
    GameLoopManager::_ins().removeUnit(gameScoreView.get());
}

void GameLayerView::stopAllGameMotions() {
    clips_.purge();
    for (const auto* list : {&effects, &effClips}) {
        for (const auto& clip : *list) {
            if (!clip) continue;
            clip->stop();
            clip->setVisible(false);
        }
    }
    for (const auto& clip : itemEffects) {
        if (!clip) continue;
        clip->stop();
        clip->setVisible(false);
    }
}

// Backgrounds, flowers and side bars

void GameLayerView::startFireView() {
    bgImageNight->setTexture(picture(GameAsset::BG0, "monsterbgNight20000"));
    monsterbgNightUp->setTexture(picture(GameAsset::BG0, "monsterbgNightUp20000"));
    timer->startFireView();
}

void GameLayerView::endFireView() {
    bgImageNight->setTexture(picture(GameAsset::ATLAS_GAME, "monsterbgNight"));
    monsterbgNightUp->setTexture(picture(GameAsset::ATLAS_GAME, "monsterbgNightUp"));
    timer->endFireView();
}

void GameLayerView::updateBlooms() {
    const auto texture =
        picture(GameAsset::ATLAS_GAME, flowerPicture(DBManager::_ins().getUpgradeLevel("lvflower")));
    for (const auto& flower : flowers) {
        flower->setTexture(texture);
        flower->setVisible(false);
    }
}

void GameLayerView::parkSideBars() {
    engine::TweenEngine& tweens = PageView::tweens();
    tweens.killTweensOf(alertLeft);
    tweens.killTweensOf(alertRight);
    alertLeft->setPosition(BAR_LEFT_PARKED, boardTop_ - 4);
    alertRight->setPosition(BAR_RIGHT_PARKED, boardTop_ - 4);
}

void GameLayerView::viewAlertBg() {
    engine::TweenEngine& tweens = PageView::tweens();
    // Bonus seconds can bring the next warning before this one has ended.
    tweens.killTweensOf(alertLeft);
    tweens.killTweensOf(alertRight);
    tweens.to(alertRight, {.x = 480 - 33}, {.durationMs = 200});
    std::weak_ptr<engine::Image> left = alertLeft, right = alertRight;
    tweens.to(alertLeft, {.x = 0}, {.durationMs = 200, .onComplete = [left, right] {
                                        auto l = left.lock(), r = right.lock();
                                        if (!l || !r) return;
                                        engine::TweenEngine& t = PageView::tweens();
                                        t.to(l, {.x = BAR_LEFT_PARKED}, {.durationMs = 300, .delayMs = 200});
                                        t.to(r, {.x = BAR_RIGHT_PARKED}, {.durationMs = 300, .delayMs = 200});
                                    }});
}
