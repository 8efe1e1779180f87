#pragma once

#include <array>
#include <memory>

#include "board/play/CoinFlights.h"
#include "board/views/gameUI/NumUnit.h"
#include "data/GameServices.h"
#include "engine/display/AnimationClock.h"
#include "engine/display/Container.h"
#include "engine/display/FrameClip.h"
#include "engine/display/Image.h"

// The coins of a game: each beaten monster and boss sends coins flying from the board to the coin
// counter in the top left corner, where they are credited on arrival. CoinFlights decides which coin
// flies and when it lands; this draws the flights, the counter and its turning icon.
class CoinViews : public engine::Container, public CoinCounter {
public:
    static constexpr double TARGET_X = 23;
    static constexpr double TARGET_Y = 27;

    CoinViews(PlayTime& time, engine::AnimationClock& clips);

    void updateCoin(double coins) override;
    void viewCoin(double x, double y, double value = 1, double delaySeconds = 0.25) override;
    void viewBossCoin(double x, double y) override;
    // The end of a game: the coins still flying are credited to it now and the flights stop.
    void flushAll();

    // The icon turns while it is on the animation clock.
    bool iconPlaying() const;

    CoinFlights flights;
    std::array<std::shared_ptr<engine::Image>, CoinFlights::SPRITES> coins{};
    std::shared_ptr<engine::FrameClip> coinIcon;
    std::shared_ptr<NumUnit> counter;

private:
    engine::AnimationClock& clips_;
};
