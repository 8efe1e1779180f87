#pragma once

#include <memory>

#include "board/views/gameUI/NumComboUnit.h"
#include "data/GameServices.h"
#include "engine/display/Container.h"
#include "engine/display/Image.h"

// The combo count above the board in the combo digits: centred on its home for its number of digits,
// hidden at 0 and in fire mode. (The floating points of a clear are NowScore.)
class NowScoreView : public engine::Container, public ComboCountView {
public:
    static constexpr double HOME_X = 169;  // 10 + 63 + 96
    static constexpr double NUMBER_X = 110;

    NowScoreView();

    void viewNowScore(double count) override;
    void startFireView() override;
    void endFireView() override;

    // One combo digit's width, in the screen's units.
    double digitWidth() const;

    std::shared_ptr<engine::Container> baseSprite;
    std::shared_ptr<engine::Image> label;
    std::shared_ptr<NumComboUnit> number;

private:
    double scale_ = 1;
};
