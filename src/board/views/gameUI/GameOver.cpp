#include "board/views/gameUI/GameOver.h"

#include <algorithm>

#include "DataDB/DBManager.h"
#include "DataDB/LM_UserDB.h"
#include "DataDB/amf/UserDB.h"
#include "board/controller/GameLoopManager.h"
#include "board/views/gameUI/ClearView.h"
#include "data/Config.h"
#include "data/GamePlayData.h"
#include "data/LevelXP.h"
#include "pages/Palette.h"
#include "pages/ScreenParts.h"
#include "pages/alertWin/AlertPop.h"
#include "pages/alertWin/AlertText.h"
#include "pages/resultGame/ResultRewards.h"
#include "site/utils/Comma.h"

namespace {

const char* const POP_BG = "popBg";
const char* const PANEL = "clearWin";
const char* const CLOSE = "close2";
const char* const ADD15 = "add15";
const char* const ENDING = "ending3";

constexpr double ENDING_Y = 36;
constexpr double FAREWELL_DROP = 40;

}  // namespace

// The loop manager is given a plain pointer to this window, so the window has to be taken out
// before it goes.
GameOver::~GameOver() {
    GameLoopManager::_ins().removeUnit(this);
}

// Usable only after init has built the layout. The cast relies on entry() giving each piece the
// type "image"; a piece of another type must not be fetched this way.
engine::Image& GameOver::control(const std::string& name) const {
    return static_cast<engine::Image&>(*views.at(name));
}

void GameOver::init(Callback callback, const std::shared_ptr<engine::Container>& container) {
    callback_ = std::move(callback);
    base_ = container;
    inited = true;
    panel = std::make_shared<engine::Container>();
    panel->setX(centreX(PANEL_WIDTH));
    panel->setY(PARKED_Y);
    const double scale = UI_SCALE;
    viewData[POP_BG] = picture(-1, -1, 1, GameAsset::ATLAS_UI, "bgStart");
    viewData[PANEL] = picture(0, 0, scale, GameAsset::BG, "clearWin");
    viewData[CLOSE] = picture(PANEL_WIDTH - 80, 12, scale, GameAsset::ATLAS_UI, "closeAlert");
    viewData[ADD15] = picture((PANEL_WIDTH - 200) / 2, 330, scale, GameAsset::ATLAS_UI, "add15");
    viewData[ENDING] = picture((PANEL_WIDTH - 240) / 2, ENDING_Y, scale, GameAsset::ATLAS_UI, "ending3");
    viewData[CLOSE].touchable = true;
    viewData[ADD15].touchable = true;
    names = {POP_BG, PANEL, CLOSE, ADD15, ENDING};
    addChild(panel);
    createLayout(*this, BuildOptions{.parentOf = [this](const std::string& name) -> engine::Container* {
        return name == POP_BG ? nullptr : panel.get();
    }});
    // The backdrop behind the panel, over the whole stage.
    if (auto dimmer = views[POP_BG]) {
        setChildIndex(dimmer.get(), 0);
        coverStage(*dimmer);
        dimmer->setAlpha(0.5);
    }
    endingY_ = ENDING_Y;

    portrait = parts::image(*panel, parts::gameRegion("mon01o"), 290, 112, 0.8);
    portrait->setVisible(false);
    badge = parts::image(*panel, parts::gameRegion("popNew"), 300, 92, UI_SCALE);
    badge->setVisible(false);

    infoScore = parts::text(*panel, {.x = 40,
                                     .y = 110,
                                     .width = 380,
                                     .height = 120,
                                     .size = 32,
                                     .font = "Klavika Bold",
                                     .align = engine::HAlign::Left});
    infoScore->setTouchable(false);
    infoScore->setFilters(Config::getBitmapFilter(2));
    infoScore->setVisible(false);
    countDigit = std::make_shared<CommaNumUIPinkUnit>();
    countDigit->createNum(1, 32);
    countDigit->setPosition((PANEL_WIDTH - 22) / 2, 262);
    countDigit->setNum(5);
    panel->addChild(countDigit);
    infoText = parts::text(*panel, {.x = (PANEL_WIDTH - 380) / 2,
                                    .y = PANEL_HEIGHT - 70,
                                    .width = 380,
                                    .height = 40,
                                    .size = 16,
                                    .color = palette::TIME_OVER_LINE});
    infoText->setTouchable(false);
    infoText->setFilters(Config::getBitmapFilter(1, true));

    control(CLOSE).addTouchListener([self = weakSelf(this)](const engine::TouchEvent& e) {
        auto over = self.lock();
        if (over && e.phase == engine::TouchPhase::Ended && over->closeArmed_) over->closeTouched();
    });
    control(ADD15).addTouchListener([self = weakSelf(this)](const engine::TouchEvent& e) {
        auto over = self.lock();
        if (over && e.phase == engine::TouchPhase::Ended && over->buyArmed_) over->buyTouched();
    });
    setVisible(false);
}

long long GameOver::settledScore(long long score, int level) {
    return score + ResultRewards::bonusScoreOf(level, score);
}

std::string GameOver::scoreText(long long best, long long now) {
    return "Score \nBest : " + Comma::getComma(best) + " \nNow : " + Comma::getComma(now);
}

int GameOver::secondsLeft(int frames, int counted) {
    // Rounds up, so a digit stands for 60 full frames and 0 is not reached before the last frame.
    // Of 300 frames, 59 counted give 300 / 60 = 5, 60 give 299 / 60 = 4, and 299 give 60 / 60 = 1.
    return (frames - counted + 59) / 60;
}

void GameOver::arm(bool on) {
    closeArmed_ = buyArmed_ = on;
}

void GameOver::startEvent() {
    run_.next();
    const RunGuard::Run run = run_.run();
    Config& config = Config::_ins();
    GamePlayData* play = config.gamePlayData;
    stopSlide();
    panel->setY(PARKED_Y);
    paying_ = false;
    lastAddTime = 0;
    engine::Image& ending = control(ENDING);
    if (play && play->replayCount == 1) {
        checkTime = OFFER_FRAMES;
        infoText->setText(AlertText::getInstance().getTextData(AlertText::TIMEOVER1));
        control(ADD15).setVisible(true);
        ending.setY(endingY_);
        ending.setAlpha(0.5);
        const auto score = static_cast<long long>(play->getScore());
        const int level = config.levelRef ? config.levelRef->level : 0;
        const auto best = static_cast<long long>(DBManager::_ins().getNumberField("highscore"));
        infoScore->setText(scoreText(best, settledScore(score, level)));
        infoScore->setVisible(true);
        countDigit->setVisible(true);
        play->replayCount = 0;
        const int cleared = static_cast<int>(play->clearCount);
        portrait->setTexture(
            parts::gameRegion(ClearView::portrait(ClearView::Face::Gloat, cleared % 19, cleared)));
        badge->setTexture(parts::gameRegion(cleared > ClearView::bestClearCount() ? "popNew" : "popSmile"));
        portrait->setVisible(true);
        badge->setVisible(true);
    } else {
        checkTime = FAREWELL_FRAMES;
        infoText->setText(AlertText::getInstance().getTextData(AlertText::TIMEOVER2));
        countDigit->setVisible(false);
        control(ADD15).setVisible(false);
        ending.setY(endingY_ + FAREWELL_DROP);
        ending.setAlpha(1);
        infoScore->setText("");
        infoScore->setVisible(false);
        portrait->setVisible(false);
        badge->setVisible(false);
    }
    countDigit->setNum(checkTime / 60);
    if (auto dimmer = views[POP_BG]) coverStage(*dimmer);
    setVisible(true);
    if (auto layer = base_.lock()) layer->addChild(shared_from_this());
    auto self = weakSelf(this);
    panelY_ = centreY(PANEL_HEIGHT);
    slide(panel, {.y = panelY_},
          {.durationMs = SLIDE_MS, .ease = engine::Ease::OutQuart, .onComplete = [self, this, run] {
               if (self.expired() || !run.current()) return;
               if (!isStart) {
                   arm(true);
                   isStart = true;
               }
               endCount = 0;
               GameLoopManager::_ins().addUnit(this);
           }});
}

void GameOver::loop() {
    ++endCount;
    if (endCount >= checkTime) {
        endCount = 0;
        // Time running out counts as a refusal: the callback will receive 0 seconds.
        lastAddTime = 0;
        endEvent();
        countDigit->setNum(0);
        return;
    }
    countDigit->setNum(secondsLeft(checkTime, endCount));
}

void GameOver::endEvent() {
    if (isStart) {
        arm(false);
        isStart = false;
        control(ENDING).setAlpha(1);
    }
    const RunGuard::Run run = run_.run();
    auto self = weakSelf(this);
    slide(panel, {.y = PARKED_Y},
          {.durationMs = SLIDE_MS, .ease = engine::Ease::OutQuart, .onComplete = [self, this, run] {
               if (self.expired() || !run.current()) return;
               const double seconds = lastAddTime;
               leave();
               if (callback_) callback_(seconds);
           }});
    GameLoopManager::_ins().removeUnit(this);
}

void GameOver::leave() {
    setVisible(false);
    removeFromParent();
}

void GameOver::abort() {
    run_.next();
    GameLoopManager::_ins().removeUnit(this);
    stopSlide();
    arm(false);
    isStart = false;
    panel->setY(PARKED_Y);
    leave();
}

void GameOver::closeTouched() {
    lastAddTime = 0;
    endEvent();
}

void GameOver::buyTouched() {
    // Nothing more is chosen while the payment is out.
    arm(false);
    GameLoopManager::_ins().removeUnit(this);
    Config& config = Config::_ins();
    const std::string user = config.readUserID ? config.readUserID() : std::string();
    config.sendEvent("ADDTIME", "ADDTIME15", user);
    lastAddTime = SECONDS;
    countDigit->setVisible(false);
    paying_ = true;
    const RunGuard::Run run = run_.run();
    auto answered = std::make_shared<bool>(false);
    auto self = weakSelf(this);
    LM_UserDB::getInstance().useCashBuyItem(PRICE, [self, this, run, answered](bool ok) {
        const bool atOnce = !*answered;
        if (!self.expired()) paid(run, ok, atOnce);
    });
    *answered = true;
}

// The answer of the payment: at once when the diamonds are too few, else when the server has answered.
void GameOver::paid(const RunGuard::Run& run, bool ok, bool atOnce) {
    paying_ = false;
    UserDB& db = UserDB::getInstance();
    if (ok && !run.current()) {
        // The game ended while the payment was out: the seconds cannot be used, so nothing is spent.
        LM_UserDB::getInstance().buyAddCash(PRICE, {});
        return;
    }
    if (ok) {
        endEvent();
        db.updateAddData(FieldData::FIELD_buy_items, "AT" + std::to_string(static_cast<int>(SECONDS)));
        return;
    }
    // A failed write has left the cache as the server has it: the diamonds are back.
    if (!run.current()) return;
    arm(true);
    AlertPop* alert = Config::_ins().alert;
    if (!alert) return;
    if (atOnce) {
        alert->openAlert(AlertPop::LACKINGCASH, true, [](bool toShop) {
            if (toShop) Config::_ins().openShop(0);
        });
    } else {
        alert->openAlert(AlertPop::SERVERCONNECTERROR, false);
    }
}
