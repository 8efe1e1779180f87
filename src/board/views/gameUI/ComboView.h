#pragma once

#include <memory>

#include "board/play/FireTimer.h"
#include "data/GameServices.h"
#include "engine/display/Container.h"
#include "engine/display/FrameClip.h"
#include "engine/display/Image.h"
#include "engine/tween/TweenEngine.h"

// The pet's icon with the gauge toward the next combo threshold, and fire mode: the fire picture of the
// fire level with its pulse, and the light bar that sinks as fire mode runs out. FireTimer counts the
// fire frames; this draws them into the HUD container it is given.
class ComboView : public ComboGauge {
public:
    static constexpr int FIRE_PICTURES = 6;
    static constexpr double BAR_SINK = 200;  // bgHeight: the bar's way down over a whole fire mode

    // x, y: the pet icon's place; lightBar: the screen's "firebg", stretched over the lower screen.
    ComboView(engine::Container& hud, double x, double y, std::shared_ptr<engine::Image> lightBar);

    // A new game: no fire, the bar parked, the icon of the chosen pet.
    void init();
    // Only the share of the way to the next threshold shows here, on the gauge; the combo level shows as
    // the fire picture (startFireView) and the count in NowScoreView.
    void updateScore(double level, double share, double count) override;
    void startFireView(int fireLevel) override;
    void endFireView() override;
    // The end of a game: fire mode stops where it is, the bar parks at once.
    void endEvent();
    void addComboTime();

    // The gauge's frame for the share of the way to the next threshold, 0 to 19.
    static int gaugeFrame(double share);
    double barUpY() const;
    double barParkedY() const;
    double fireShownY() const { return fireShownY_; }
    double fireParkedY() const { return fireParkedY_; }

    FireTimer fire;
    std::shared_ptr<engine::Image> monsterBlock;
    std::shared_ptr<engine::FrameClip> perImage;
    std::shared_ptr<engine::Container> fireSprite;
    std::shared_ptr<engine::Image> fireImg;
    std::shared_ptr<engine::Image> bg;  // the light bar
    engine::TweenHandle motionFire;

private:
    double fireShownY_ = 0;
    double fireParkedY_ = 0;
};
