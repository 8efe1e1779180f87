#include "board/views/gameUI/GameScore.h"

#include <cmath>

#include "board/controller/GameLoopManager.h"
#include "site/utils/Comma.h"
#include "utils/Round.h"

GameScore::GameScore(engine::Container& hud) {
    number = std::make_shared<CommaNumUnit>();
    number->createNum(8, 28);
    number->setY(14);
    hud.addChild(number);
    initView();
}

GameScore::~GameScore() {
    GameLoopManager::_ins().removeUnit(this);
}

void GameScore::centre(long long value) {
    const auto length = static_cast<int>(Comma::getComma(value).size());
    number->setX(240 - number->getWidth(length) / 2);
}

void GameScore::initView() {
    targetScore = nowScore = 0;
    delayCount = 0;
    number->setNum(0);
    centre(0);
    GameLoopManager::_ins().removeUnit(this);
}

void GameScore::update(double total) {
    targetScore = static_cast<long long>(roundHalfUp(total));
    delayCount = 0;
    // Centring on the target at once keeps the row from shifting while the digits run.
    centre(targetScore);
    GameLoopManager::_ins().addUnit(this);
}

void GameScore::stopRoll() {
    GameLoopManager::_ins().removeUnit(this);
}

void GameScore::loop() {
    if (++delayCount < STEP_FRAMES) return;
    delayCount = 0;
    // From 0 to 100 it shows 50, 75, 88, 94, 97, 99, 100; rounding 99.5 up makes the last step.
    nowScore = static_cast<long long>(roundHalfUp(nowScore + (targetScore - nowScore) / 2.0));
    number->setNum(nowScore);
    if (nowScore == targetScore) GameLoopManager::_ins().removeUnit(this);
}
