#pragma once

#include <memory>

#include "board/controller/GameLoopUnit.h"
#include "board/views/gameUI/CommaNumUnit.h"
#include "data/GameServices.h"
#include "engine/display/Container.h"

// The total score at the top centre: every third frame of the game loop the shown total moves half
// of the way to the target, rounded, and the counter stays centred on the width of the target's text.
class GameScore : public ScoreCounter, public GameLoopUnit {
public:
    static constexpr int STEP_FRAMES = 3;

    explicit GameScore(engine::Container& hud);
    ~GameScore() override;

    void initView();
    void update(double total) override;
    // The end of a game: the roll stops where it is.
    void stopRoll();
    void loop() override;

    long long targetScore = 0;
    long long nowScore = 0;
    int delayCount = 0;
    std::shared_ptr<CommaNumUnit> number;

private:
    void centre(long long value);
};
