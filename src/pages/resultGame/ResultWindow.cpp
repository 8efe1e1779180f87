#include "pages/resultGame/ResultWindow.h"

#include "DataDB/ClearCount.h"
#include "DataDB/LM_UserDB.h"
#include "DataDB/PlayerReads.h"
#include "DataDB/amf/UserDB.h"
#include "Game.h"
#include "data/Config.h"
#include "data/DayCount.h"
#include "data/GamePlayData.h"
#include "data/GameTimeManger.h"
#include "data/LevelXP.h"
#include "data/Top100.h"
#include "data/UserLocalDataManager.h"
#include "engine/DebugLog.h"
#include "engine/display/AnimationClock.h"
#include "engine/runtime/Timer.h"
#include "pages/alertWin/AlertPop.h"
#include "pages/uiGame/GameTopUI.h"
#include "utils/Round.h"

namespace {

Config& config() {
    return Config::_ins();
}

// A result of 0 means that the level table is absent or that its level has not been read yet.
int currentLevel() {
    const LevelXP* levels = config().levelRef;
    return levels ? levels->level : 0;
}

}  // namespace

ResultWindow::ResultWindow(engine::AnimationClock& clips, MakeTimer makeTimer)
    : clips_(clips), makeTimer_(std::move(makeTimer)) {
    setName("ResultWindow");
}

// The screen can go while a wait is still shown, so the clip is taken off the clock, which lives
// longer.
ResultWindow::~ResultWindow() {
    if (loading) clips_.remove(loading.get());
}

template <typename... Args>
std::function<void(Args...)> ResultWindow::step(void (ResultWindow::*member)(Args...)) {
    auto self = weakSelf(this);
    return [self, member](Args... args) {
        if (auto screen = self.lock()) ((*screen).*member)(args...);
    };
}

// The layer is held weakly and is used when the screen opens; if it is gone by then, the screen is
// not added to it.
void ResultWindow::init(std::function<void()> callback, const std::shared_ptr<engine::Container>& layer) {
    selectedCallBack = std::move(callback);
    _base = layer;
    inited = true;
    build();
    setVisible(false);
}

// The close control is hidden for as long as the wait lasts and comes back in hideLoading, so the
// two calls must be paired on every path.
void ResultWindow::showLoading() {
    if (closeBt) closeBt->setVisible(false);
    if (!loading) return;
    addChild(loading);
    loading->setVisible(true);
    loading->restart();
    clips_.add(loading);
}

// Can be called when no wait is running, as endEvent does. Besides hiding the clip it takes it off
// the clock, so that it does not go on playing unseen.
void ResultWindow::hideLoading() {
    if (closeBt) closeBt->setVisible(true);
    if (!loading) return;
    loading->stop();
    loading->setVisible(false);
    clips_.remove(loading.get());
    loading->removeFromParent();
}

// Opening

void ResultWindow::startEvent() {
    // One settlement per game: the screen settles again only once it has been left.
    if (state_ != State::Hidden) return;
    Config& c = config();
    for (const char* name : {"kakaostory", "storyText", "rankingText", "ending2", "levelup", "bestscore_img",
                             "rewardLevelUpText", "rewardLevelUpSubText"})
        if (auto view = views[name]) view->setVisible(false);
    hideButtons();
    showLoading();
    infoViews->setVisibleThis(false);
    state_ = State::Settling;
    rewardFailed_ = false;
    settleFailed_ = false;
    gaveUp_ = false;

    // A level not read yet would make any level a level-up.
    if (LevelXP* levels = c.levelRef; levels && levels->level == 0) levels->addXP(0);
    if (const GamePlayData* play = c.gamePlayData) {
        settled = SettledGame{.score = roundToWhole(play->score),
                              .coin = roundToWhole(play->coin),
                              .clearCount = roundToWhole(play->clearCount),
                              .clearBoss = play->clearBoss,
                              .pet = c.monsterIndex,
                              .xpRate = c.xpRate,
                              .useItemData = c.useItemData};
    } else {
        settled = SettledGame{.pet = c.monsterIndex, .xpRate = c.xpRate, .useItemData = c.useItemData};
    }
    preLevel = currentLevel();
    bonusScore = ResultRewards::bonusScoreOf(preLevel, settled.score);
    resultScore = settled.score + bonusScore;
    if (resultScore < 1000 && c.localDB) c.localDB->setFirst(true);
    nowClearData = storedBestClearCount();
    isHighScore = false;
    isLevelup = false;

    monsterClearBase->setVisible(true);
    monsterClearMap->updateMonsterView(settled.clearCount, nowClearData);
    clearMonText->setText("BEST : " + std::to_string(nowClearData + 1) +
                          " - NOW : " + std::to_string(settled.clearCount + 1));
    clearMonText->setVisible(true);
    views["bgItemTextBg"]->setVisible(true);
    setVisible(true);
    if (auto layer = _base.lock()) layer->addChild(shared_from_this());

    // Last: without a new high score the first steps answer before this returns.
    startWaiting();
    LM_UserDB::getInstance().saveHighScore(static_cast<double>(resultScore),
                                           step(&ResultWindow::checkedHighScore),
                                           step(&ResultWindow::settlementFailed));
}

void ResultWindow::endEvent() {
    stopWaiting();
    if (GamePlayData* play = config().gamePlayData) play->startInit();
    clearMonText->setVisible(false);
    views["bgItemTextBg"]->setVisible(false);
    hideLoading();
    setVisible(false);
    removeFromParent();
    state_ = State::Hidden;
}

// The chain

void ResultWindow::checkedHighScore(bool isNew) {
    isHighScore = isNew;
    if (!isNew) {
        loadedTop100Data();
        return;
    }
    if (gaveUp_) {
        UserDB::getInstance().getTop100(player::userID(), {}, [](const ServerValue&, const ServerValue&) {});
        loadedTop100Data();
        return;
    }
    // A failed reload goes on with the list already cached.
    auto loaded = step(&ResultWindow::loadedTop100Data);
    UserDB::getInstance().getTop100(
        player::userID(), [loaded](const ServerValue&) { loaded(); },
        [loaded](const ServerValue&, const ServerValue&) {
            engine::debugLog("result: the top 100 did not reload; the cached list stays");
            loaded();
        });
}

void ResultWindow::loadedTop100Data() {
    Config& c = config();
    int top = Top100::OUTSIDE;
    if (c.top100Data) {
        c.top100Data->setDatas();
        top = c.top100Data->myRanking;
    }
    myRanking = UserDB::getInstance().getFriendData().getMyRankingData();
    rankingText->setText(
        "친구순위:" + std::to_string(myRanking + 1) + "위\n" +
        (top > 100 ? std::string("전체순위:100+위 ") : "전체순위:" + std::to_string(top) + "위"));
    rankingText->setVisible(true);

    const ResultRewards rewards =
        ResultRewards::compute(preLevel, settled.score, settled.coin, settled.pet, settled.xpRate);
    bonusXP = rewards.bonusXP;
    resultXP = rewards.resultXP;
    bonusCoin = rewards.bonusCoin;
    bonusLevelCoin = rewards.bonusLevelCoin;
    resultCoin = rewards.resultCoin;
    petGoldBonus = rewards.petGoldBonus;
    petXPBonus = rewards.petXPBonus;
    // Once the screen no longer waits, each step queues its write and the next one follows at once.
    auto failed = step(&ResultWindow::settlementFailed);
    if (gaveUp_) {
        LM_UserDB::getInstance().saveCoinXP(static_cast<double>(resultCoin), {}, false, failed);
        checkedCoin(true);
        return;
    }
    LM_UserDB::getInstance().saveCoinXP(static_cast<double>(resultCoin), step(&ResultWindow::checkedCoin),
                                        false, failed);
}

void ResultWindow::checkedCoin(bool) {
    LevelXP* levels = config().levelRef;
    if (!levels) {  // no level table, no total to write: the stored experience stays
        checkedXp(false);
        return;
    }
    const double total = levels->addXP(static_cast<double>(resultXP));
    isLevelup = levels->level > preLevel;
    auto failed = step(&ResultWindow::settlementFailed);
    if (gaveUp_) {
        LM_UserDB::getInstance().saveXP(total, {}, failed);
        checkedXp(true);
        return;
    }
    LM_UserDB::getInstance().saveXP(total, step(&ResultWindow::checkedXp), failed);
}

void ResultWindow::checkedXp(bool) {
    const std::string stored = player::cached(FieldData::FIELD_daycount);
    const GameTimeManger* clock = config().gameTimeManger;
    const DayCount record =
        DayCount::parse(stored).afterGame(clock ? clock->dayIndex : 0, settled.clearCount);
    if (record.claimed == 1) {
        checkedDayCount(true);
        return;
    }
    auto done = step(&ResultWindow::checkedDayCount);
    auto failed = step(&ResultWindow::checkedDayCountError);
    if (gaveUp_) {
        auto lost = step(&ResultWindow::settlementFailed);
        UserDB::getInstance().keepUserData(FieldData::FIELD_daycount, record.toField(), {},
                                           [lost](const ServerValue&, const ServerValue&) { lost(); });
        checkedDayCount(true);
        return;
    }
    UserDB::getInstance().keepUserData(
        FieldData::FIELD_daycount, record.toField(), [done](const ServerValue&) { done(true); },
        [failed](const ServerValue&, const ServerValue&) { failed(); });
}

void ResultWindow::checkedDayCountError() {
    // Nothing after this step needs the count; the result must not wait for it.
    engine::debugLog("result: the day's mission count was not written");
    settlementFailed();
    checkedDayCount(false);
}

void ResultWindow::settlementFailed() {
    settleFailed_ = true;
}

void ResultWindow::checkedDayCount(bool) {
    addedBonusCash(true);
}

void ResultWindow::addedBonusCash(bool) {
    stopWaiting();
    state_ = State::Result;
    armControls();
    const bool noLives = LM_UserDB::getInstance().getLifeData().lifeNum <= 0;
    const bool okOnly = isLevelup || noLives;
    btOk->setVisible(okOnly);
    btOk->setEnabled(okOnly);
    btStart->setVisible(!okOnly);
    btStart->setEnabled(!okOnly);
    if (Game* game = config().game; game && game->topUI) game->topUI->startEvent();
    hideLoading();
    updateResultText();
    views["bestscore_img"]->setVisible(isHighScore);
    views["resultText"]->setVisible(!isHighScore);
    lastCoin = Config::summaryCoins(static_cast<double>(resultCoin));
    // A write that failed is not shown as kept without a word; the outbox sends on what it keeps.
    if (settleFailed_) AlertPop::open(AlertPop::SERVERCONNECTERROR, false);
    auto self = weakSelf(this);
    checkMaxCount(settled, nowClearData, lastCoin, resultScore, [self] {
        auto screen = self.lock();
        if (screen && screen->state_ == State::Result) AlertPop::open(AlertPop::SERVERCONNECTERROR, false);
    });
}

// Without a level table the experience still needed is shown as 0.
void ResultWindow::updateResultText() {
    const LevelXP* levels = config().levelRef;
    infoViews->viewResult(resultScore, resultCoin, resultXP, currentLevel(), petGoldBonus, petXPBonus,
                          levels ? roundToWhole(levels->getRemainNextXP()) : 0);
}

void ResultWindow::checkMaxCount(const SettledGame& game, long long best, double coins, long long score,
                                 std::function<void()> failed) {
    if (game.clearCount <= best) {
        savedData(game, coins, score);
        return;
    }
    auto saved = [game, coins, score](const ServerValue&) { savedData(game, coins, score); };
    auto lost = [game, coins, score, failed](const ServerValue&, const ServerValue&) {
        savedData(game, coins, score);
        if (failed) failed();
    };
    UserDB::getInstance().keepUserData(FieldData::FIELD_collection, std::to_string(game.clearCount), saved,
                                       lost);
}

void ResultWindow::savedData(const SettledGame& game, double coins, long long score) {
    Config& c = config();
    c.sendEvent(game.clearBoss ? "CLEAR_BOSS" : "GAME_END", player::userID(),
                c.gameSummaryLabel(static_cast<int>(game.clearCount), coins, static_cast<double>(score),
                                   game.useItemData));
}

// Controls

void ResultWindow::armControls() {
    auto self = weakSelf(this);
    auto onBegan = [self](void (ResultWindow::*act)()) {
        return [self, act](const engine::TouchEvent& e) {
            if (e.phase != engine::TouchPhase::Began) return;
            if (auto screen = self.lock()) ((*screen).*act)();
        };
    };
    disarmControls();
    if (closeBt) closeListener_ = closeBt->addTouchListener(onBegan(&ResultWindow::closeAct));
    if (storyBt) storyListener_ = storyBt->addTouchListener(onBegan(&ResultWindow::requestStoryAct));
    btOk->setOnTriggered(step(&ResultWindow::btCloseAct));
    btStart->setOnTriggered(step(&ResultWindow::startGameAct));
}

void ResultWindow::disarmControls() {
    if (closeBt && closeListener_) closeBt->removeTouchListener(closeListener_);
    if (storyBt && storyListener_) storyBt->removeTouchListener(storyListener_);
    // An id of 0 means that no listener is registered, which makes a second call harmless for the
    // two images.
    closeListener_ = storyListener_ = 0;
    btOk->clearOnTriggered();
    btStart->clearOnTriggered();
}

void ResultWindow::hideButtons() {
    for (auto* bt : {btOk.get(), btStart.get()}) {
        bt->setVisible(false);
        bt->setEnabled(false);
    }
}

void ResultWindow::closeAct() {
    // Taps count once the result or the finished reward is shown; while the rewards are being
    // granted they are ignored.
    if (state_ != State::Result && state_ != State::RewardDone) return;
    if (isLevelup) {
        // Cleared so that the next close leaves the screen. The listeners stay armed, because the
        // reward page needs the close and story controls.
        isLevelup = false;
        hideButtons();
        viewLevelUp();
        return;
    }
    // Disarming before the callback keeps a second tap from calling it again. The state is not
    // changed here; that is left to endEvent.
    leave();
    if (selectedCallBack) selectedCallBack();
}

void ResultWindow::btCloseAct() {
    closeAct();
}

void ResultWindow::leave() {
    disarmControls();
    hideButtons();
}

void ResultWindow::startGameAct() {
    // Ignored on the reward page, so a reward being granted is not cut short this way.
    if (state_ != State::Result) return;
    endEvent();
    leave();
    if (Game* game = config().game) game->viewSelectMap();
}

void ResultWindow::viewLevelUp() {
    state_ = State::RewardWaiting;
    clearMonText->setVisible(false);
    rankingText->setVisible(false);
    views["bgItemTextBg"]->setVisible(false);
    monsterClearBase->setVisible(false);
    infoViews->setVisibleThis(false);
    views["bestscore_img"]->setVisible(false);
    storyBt->setVisible(true);
    storyText->setVisible(true);

    const std::string level = std::to_string(currentLevel());
    const std::string twice = std::to_string(2 * currentLevel());
    rewardLevelUpText->setText(textData.getText("rewardLevel"));
    rewardLevelUpSubText->setText("+UP : 점수 " + level + "%, 코인 " + twice + "%, 블럭파워 " + twice + "%");
    for (const char* name : {"rewardLevelUpText", "rewardLevelUpSubText", "ending2", "levelup"})
        views[name]->setVisible(true);
    showLoading();
    // Both grants are recorded before the first write: a failure on the way leaves the rest owed.
    reward_ = UserDB::getInstance().outbox().open(
        "levelUp", {Outbox::add(FieldData::FIELD_cash, 1), Outbox::lives(REWARD_LIVES)});
    startWaiting();
    LM_UserDB::getInstance().levelUPAddCash(step(&ResultWindow::addedCash));
}

void ResultWindow::addedCash(bool ok) {
    if (!ok) {
        // The outbox owes the lives too now: writing them here would grant them twice.
        rewardFailed_ = true;
        rewardedSendLife(false);
        return;
    }
    LM_UserDB::getInstance().itemAddLife(REWARD_LIVES, step(&ResultWindow::rewardedSendLife));
}

void ResultWindow::rewardedSendLife(bool ok) {
    if (!ok) rewardFailed_ = true;
    stopWaiting();
    UserDB::getInstance().outbox().end(reward_);
    state_ = State::RewardDone;
    hideLoading();
    // The bar shows the diamond granted at once, not only back in the lobby.
    if (TopBar* bar = config().topUI) bar->updateView();
    config().sendEvent("LEVELUP", player::userID(), std::to_string(currentLevel()));
    if (rewardFailed_) {
        if (AlertPop* alert = config().alert) alert->openAlert(AlertPop::SERVERCONNECTERROR, false);
    }
}

// The wait

void ResultWindow::startWaiting() {
    auto self = weakSelf(this);
    waitTimer_ = startServerWait(makeTimer_, [self] {
        if (auto screen = self.lock()) screen->gaveUpWaiting();
    });
}

void ResultWindow::stopWaiting() {
    waitTimer_.reset();
    if (askedGiveUp_) UserDB::getInstance().withdrawGiveUp();
    askedGiveUp_ = false;
}

// The call in flight is ended; its step, and every step after it, go on without waiting.
void ResultWindow::gaveUpWaiting() {
    waitTimer_.reset();
    if (state_ != State::Settling && state_ != State::RewardWaiting) return;
    engine::debugLog("result: no answer from the server; the screen waits no longer");
    if (state_ == State::Settling) gaveUp_ = true;
    askedGiveUp_ = true;
    UserDB::getInstance().giveUpWaiting();
}

void ResultWindow::requestStoryAct() {
    if (state_ != State::RewardWaiting && state_ != State::RewardDone) return;
    const std::string level = std::to_string(currentLevel());
    config().sendEvent("UP_STORY", player::userID());
    config().sendStoryLevelUp(level);
}
