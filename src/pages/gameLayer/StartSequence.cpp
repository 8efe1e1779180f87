#include "pages/gameLayer/StartSequence.h"

#include <algorithm>

#include "DataDB/LM_UserDB.h"
#include "Game.h"
#include "board/BoardManager.h"
#include "board/views/BoardView.h"
#include "data/Config.h"
#include "data/GamePlayData.h"
#include "pages/PageView.h"
#include "pages/ScreenParts.h"
#include "pages/alertWin/AlertPop.h"
#include "pages/gameLayer/GameLayers.h"

namespace {

constexpr std::int64_t DROP_MS = 250;
constexpr std::int64_t HOLD_MS = 1000;
constexpr std::int64_t SHRINK_MS = 250;

}  // namespace

StartSequence::StartSequence(std::shared_ptr<engine::Image> picture, std::shared_ptr<engine::Image> backdrop,
                             double boardTop, std::function<void()> clockStarts)
    : picture_(std::move(picture)),
      backdrop_(std::move(backdrop)),
      boardTop_(boardTop),
      clockStarts_(std::move(clockStarts)) {}

std::string StartSequence::startPicture(int pet, int level) {
    const std::string base = "selmon" + std::to_string(std::clamp(pet, 0, 6) + 1);
    if (level >= 5) return base + "2";
    if (level >= 2) return base + "1";
    return base;
}

bool StartSequence::gameRuns() const {
    return run_ && current(run_);
}

void StartSequence::begin(int pet, int level) {
    games_.next();
    auto run = std::make_shared<Run>(Run{.game = games_.run()});
    run_ = run;
    engine::TweenEngine& tweens = PageView::tweens();
    tweens.killTweensOf(picture_);
    picture_->setTexture(parts::region(GameAsset::ATLAS_SELECT_MONSTER, startPicture(pet, level)));
    picture_->setScale(0.8);
    picture_->setPosition(PET_X[static_cast<size_t>(std::clamp(pet, 0, 6))], -320);
    picture_->setVisible(true);
    backdrop_->setVisible(true);
    auto weak = weakSelf(this);
    tweens.to(picture_, {.y = GameLayers::START_DROP_Y}, {.durationMs = DROP_MS, .onComplete = [weak, run] {
                                                              if (auto start = weak.lock())
                                                                  start->dropped(run);
                                                          }});
}

void StartSequence::end() {
    if (run_) charge(run_);
    games_.next();
    engine::TweenEngine& tweens = PageView::tweens();
    tweens.killTweensOf(picture_);
    tweens.killTweensOf(backdrop_);
}

void StartSequence::dropped(const RunRef& run) {
    if (!charge(run) && current(run)) endGameAfter(run, AlertPop::LACKINGCOINGAME);
}

// These are charged for every game that started, also one that ended meanwhile; only the steps on the
// screen belong to the game still running.
bool StartSequence::charge(const RunRef& run) {
    if (run->paid) return true;
    run->paid = true;
    const GamePlayData* play = Config::_ins().gamePlayData;
    const GamePlayData::ItemUse use =
        play ? play->getItemUseEnable() : GamePlayData::ItemUse{.isEnable = true};
    if (!use.isEnable) return false;
    auto weak = weakSelf(this);
    LM_UserDB::getInstance().saveCoinXP(-use.sumPrice, [weak, run](bool) {
        LM_UserDB::getInstance().usePlayLife([weak, run](bool ok) {
            if (auto start = weak.lock()) start->lifeSpent(run, ok);
        });
    });
    return true;
}

void StartSequence::endGameAfter(const RunRef& run, const std::string& alert) {
    AlertPop* box = Config::_ins().alert;
    if (!box) return;
    auto weak = weakSelf(this);
    box->openAlert(alert, false, [weak, run](bool) {
        auto start = weak.lock();
        if (!start || !start->current(run)) return;
        if (Game* game = Config::_ins().game) game->endGameAlert();
    });
}

void StartSequence::lifeSpent(const RunRef& run, bool ok) {
    if (!current(run)) return;
    if (!ok) {
        endGameAfter(run, AlertPop::SERVERCONNECTERROR);
        return;
    }
    Config::_ins().playSound("snStart");
    auto weak = weakSelf(this);
    PageView::tweens().delayedCall(
        HOLD_MS,
        [weak, run] {
            if (auto start = weak.lock()) start->shrink(run);
        },
        picture_);
}

void StartSequence::shrink(const RunRef& run) {
    if (!current(run)) return;
    auto weak = weakSelf(this);
    PageView::tweens().to(picture_, {.x = 32, .y = boardTop_ - 83, .scale = 0.2},
                          {.durationMs = SHRINK_MS,
                           .onStart =
                               [weak, run] {
                                   auto start = weak.lock();
                                   if (!start || !start->current(run)) return;
                                   start->backdrop_->setVisible(false);
                                   BoardView* board = BoardManager::_ins().boardView.get();
                                   if (board && Config::_ins().easeViewMode) board->easeViewStart();
                               },
                           .onComplete =
                               [weak, run] {
                                   if (auto start = weak.lock()) start->startClock(run);
                               }});
}

void StartSequence::startClock(const RunRef& run) {
    if (!current(run)) return;
    picture_->setVisible(false);
    if (clockStarts_) clockStarts_();
}
