#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "board/play/PlayTime.h"
#include "utils/LateAnswers.h"

// The coins that fly to the coin counter: each takes one of 48 sprites and is credited when it lands.
// Every coin is credited exactly once: one that finds no free sprite at once, and the ones still in
// flight at the end of a game when the game flushes them. The HUD's coin view draws the flights.
class CoinFlights {
public:
    static constexpr int SPRITES = 48;

    // A coin that took a sprite: the view flies that sprite for flightMs after delayMs.
    struct Launch {
        int sprite = 0;
        std::int64_t delayMs = 0;
        std::int64_t flightMs = 0;
    };
    // One coin of a beaten boss.
    struct BossCoin {
        double value = 0;
        double delaySeconds = 0;
    };

    CoinFlights(PlayTime& time, std::function<void(double)> credit);

    // delaySeconds before the flight starts; the flight takes 0.2 to 0.6 s (0.3 to 0.7 s above 1).
    // Nothing when no sprite is free: the coin is credited at once.
    std::optional<Launch> viewCoin(double value = 1, double delaySeconds = 0.25);
    // The coins of a beaten boss, by the wave counters as they stand.
    void viewBossCoin(int clearCount, int clearLineNum);
    // Credits every coin still in flight.
    void flush();

    int inFlight() const;
    double launched() const { return launched_; }
    double credited() const { return credited_; }

    // How many coins of which value a beaten boss gives.
    static std::pair<int, int> bossCoins(int clearCount, int clearLineNum);
    // Those coins with the delays they leave after, in order.
    static std::vector<BossCoin> bossPlan(int clearCount, int clearLineNum);

private:
    void land(int sprite);

    PlayTime& time_;
    std::function<void(double)> credit_;
    std::array<double, SPRITES> value_{};   // 0: free
    std::array<RunGuard, SPRITES> flight_;  // each sprite's run, from its launch to its landing
    double launched_ = 0;
    double credited_ = 0;
};
