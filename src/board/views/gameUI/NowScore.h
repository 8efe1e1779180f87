#pragma once

#include <memory>

#include "board/views/gameUI/NumComboUnit.h"
#include "data/GameServices.h"
#include "engine/display/Container.h"

// The points of the last clear, floating up from the touch point in the combo digits. (The combo count
// above the board is NowScoreView.)
class NowScore : public engine::Container, public FloatingPoints {
public:
    static constexpr double MIN_X = 55;
    static constexpr double MAX_X = 425;

    NowScore();

    void viewNowScore(double points) override;
    // The end of a game: the points stop and hide.
    void abort();

    double digitWidth() const { return 36 * scale_; }

    std::shared_ptr<engine::Container> baseSprite;
    std::shared_ptr<NumComboUnit> number;

private:
    double scale_ = 1;
};
