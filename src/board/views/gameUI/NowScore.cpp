/*
 * Shows a clear's points as a digit row centred on the touch point, lets it rise and hides it; one
 * group serves all clears, so a new one replaces the last.
 */
#include "board/views/gameUI/NowScore.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "data/Config.h"
#include "pages/PageView.h"
#include "utils/Round.h"

NowScore::NowScore() {
    setTouchable(false);
    baseSprite = std::make_shared<engine::Container>();
    baseSprite->setTouchable(false);
    number = std::make_shared<NumComboUnit>();
    scale_ = number->createNum(6, 34);
    baseSprite->addChild(number);
    baseSprite->setVisible(false);
    addChild(baseSprite);
}

void NowScore::viewNowScore(double points) {
    const auto shown = static_cast<long long>(std::max(0.0, roundHalfUp(points)));
    engine::TweenEngine& tweens = PageView::tweens();
    // Ends the previous flight first, so that its completion cannot hide the new points halfway.
    tweens.killTweensOf(baseSprite);
    number->setNum(shown);
    const Config& config = Config::_ins();
    const double y = config.userPointY;
    baseSprite->setPosition(std::clamp(config.userPointX, MIN_X, MAX_X), y - 34);
    const auto digits = static_cast<double>(std::to_string(shown).size());
    // Centres the row on the group's origin: three digits start one and a half digit widths to the
    // left.
    number->setX(roundHalfUp(-digits * digitWidth() / 2));
    baseSprite->setVisible(true);
    // The weak pointer keeps the callback from holding the group alive.
    std::weak_ptr<engine::Container> group = baseSprite;
    tweens.to(baseSprite, {.y = y - 50},
              {.durationMs = 500, .delayMs = 100, .ease = engine::Ease::OutQuart, .onComplete = [group] {
                   if (auto g = group.lock()) g->setVisible(false);
               }});
}

void NowScore::abort() {
    PageView::tweens().killTweensOf(baseSprite);
    baseSprite->setVisible(false);
}
