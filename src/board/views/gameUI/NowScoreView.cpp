#include "board/views/gameUI/NowScoreView.h"

#include <string>

#include "data/Config.h"
#include "data/GameAsset.h"
#include "data/GamePlayData.h"
#include "pages/ScreenParts.h"

NowScoreView::NowScoreView() {
    setTouchable(false);
    baseSprite = std::make_shared<engine::Container>();
    baseSprite->setTouchable(false);
    label = std::make_shared<engine::Image>(parts::gameRegion("comboStr2"));
    label->setScale(0.6);
    label->setY(2);
    baseSprite->addChild(label);
    number = std::make_shared<NumComboUnit>();
    scale_ = number->createNum(6, 34);
    number->setPosition(NUMBER_X, 3);
    baseSprite->addChild(number);
    // Centred in the band between the top of the HUD and the item gauges; the group is 40 high.
    baseSprite->setPosition(HOME_X, 42 + (Config::BOARD_START_Y - 125) / 2 - 20);
    baseSprite->setVisible(false);
    addChild(baseSprite);
}

double NowScoreView::digitWidth() const {
    return 36 * scale_;
}

void NowScoreView::viewNowScore(double count) {
    const auto n = static_cast<long long>(count);
    if (n <= 0 || Config::_ins().isComboMode) {
        baseSprite->setVisible(false);
        return;
    }
    const auto digits = static_cast<double>(std::to_string(n).size());
    // Another digit moves the group left by half a digit width: one digit stands at HOME_X, three
    // digits a whole width left of it.
    baseSprite->setX(HOME_X - (digits - 1) * digitWidth() / 2);
    number->setNum(n);
    baseSprite->setVisible(true);
}

void NowScoreView::startFireView() {
    baseSprite->setVisible(false);
}

// isComboMode must already be false here, or viewNowScore hides the count again;
// Config::endComboMode clears it first. Without play data the count is 0 and stays hidden.
void NowScoreView::endFireView() {
    const GamePlayData* play = Config::_ins().gamePlayData;
    viewNowScore(play ? play->comboCount : 0);
}
