#include "board/views/gameUI/GameTimer.h"

#include <algorithm>

#include "DataDB/DBManager.h"
#include "data/Config.h"
#include "data/GameAsset.h"
#include "pages/ScreenParts.h"
#include "utils/Round.h"

namespace {

std::shared_ptr<engine::SubTexture> digit(int d) {
    return parts::gameRegion("num000" + std::to_string(std::clamp(d, 0, 9)));
}

}  // namespace

GameTimer::GameTimer(engine::Container& hud, double left, double top, PlayTime& time, Hooks hooks)
    : clock(time), hooks_(std::move(hooks)), barRestX_(left + 9) {
    overView = parts::image(hud, parts::gameRegion("timeBarOver0000"), barRestX_, top - 34);
    overViewCover = parts::image(hud, parts::gameRegion("monsterbgNightCover"), left, top - 41);
    numBase = std::make_shared<engine::Container>();
    numBase->setTouchable(false);
    numBase->setPosition(DIGITS_X, top - 32);
    for (size_t i = 0; i < digits.size(); ++i) {
        digits[i] = parts::image(digit(0));
        digits[i]->setScale(DIGIT_SCALE);
        digits[i]->setX(DIGIT_GAP * static_cast<double>(i));
        numBase->addChild(digits[i]);
    }
    hud.addChild(numBase);

    clock.onTimeOver = [this] { endTimer(); };
    clock.onCheck = [this](std::int64_t remaining) { check(remaining); };
    initView();
}

void GameTimer::initView() {
    clock.stopTimer();
    nowTimeString = std::to_string(LIMIT_TIME);
    drawSeconds(LIMIT_TIME);
    drawBar(GameClock::GAME_MS);
}

void GameTimer::startTimer() {
    clock.startTimer();
    Config& config = Config::_ins();
    config.sendEvent("GAME_START", config.readUserID ? config.readUserID() : std::string(),
                     config.gameStartLabel());
}

void GameTimer::addTime(double seconds) {
    clock.addTime(secondsToMs(seconds));
}

void GameTimer::addClearBossTime() {
    clock.addClearBossTime(DBManager::_ins().getUpgradeLevel("lvtime"));
}

void GameTimer::waitStart() {
    clock.waitStart();
}

void GameTimer::waitEnd() {
    clock.waitEnd();
}

void GameTimer::extend(double seconds) {
    clock.addExtraTime(seconds);
    // Drawn at once: the next check comes only after the frame that shows the clock counting again.
    check(clock.remainingMs());
}

void GameTimer::stopTimer() {
    clock.stopTimer();
}

void GameTimer::startFireView() {
    overViewCover->setTexture(parts::region(GameAsset::BG0, "monsterbgNightCover20000"));
}

void GameTimer::endFireView() {
    overViewCover->setTexture(parts::gameRegion("monsterbgNightCover"));
}

int GameTimer::shownSeconds(std::int64_t remainingMs) {
    // A second that has begun counts as a whole one, so 0 appears only when the time is out: 59999
    // ms show 60, 1 ms shows 1.
    return remainingMs <= 0 ? 0 : static_cast<int>(remainingMs / 1000 + 1);
}

double GameTimer::barShift(std::int64_t remainingMs) {
    // The share of the 60 s left, in steps of 0.001.
    const double share = static_cast<double>(std::max<std::int64_t>(0, remainingMs) / 60) / 1000;
    // 30000 ms give 500 / 1000, so the bar is moved by half its length. The shift is at least 1,
    // also when more than 60 s are left, and at most the full length, since negative time counts
    // as 0.
    return std::max(1.0, BAR_LENGTH - BAR_LENGTH * share);
}

double GameTimer::digitsX(double shift) {
    // The digits stand still for the first 40 units and then move along with the bar: a shift of
    // 100 puts them 60 to the left.
    return shift <= 40 ? DIGITS_X : DIGITS_X - (shift - 40);
}

void GameTimer::check(std::int64_t remainingMs) {
    const int seconds = shownSeconds(remainingMs);
    const std::string text = std::to_string(seconds);
    // Without this comparison the sound and the warning would repeat at every check within a
    // second. They come once for each new value from 5 down.
    if (text != nowTimeString) {
        nowTimeString = text;
        drawSeconds(seconds);
        if (seconds <= 5) {
            Config::_ins().playSound("effect2");
            if (hooks_.warning) hooks_.warning();
        }
    }
    // The bar moves in finer steps than the digits, so it is redrawn even when the second is the
    // same.
    drawBar(remainingMs);
}

void GameTimer::endTimer() {
    if (BossView* boss = Config::_ins().clearWin) boss->missed();
    if (hooks_.timeOver) hooks_.timeOver();
}

void GameTimer::drawSeconds(int seconds) {
    // There are just two slots, so larger values show as 99; 7 is drawn as 07.
    seconds = std::clamp(seconds, 0, 99);
    digits[0]->setTexture(digit(seconds / 10));
    digits[1]->setTexture(digit(seconds % 10));
}

void GameTimer::drawBar(std::int64_t remainingMs) {
    const double shift = barShift(remainingMs);
    overView->setX(barRestX_ - shift);
    numBase->setX(digitsX(shift));
}
