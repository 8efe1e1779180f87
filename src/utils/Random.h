#pragma once

#include <cstdint>
#include <random>

// Every random number of the game comes from a Random: r in [0, 1) from a fixed engine and our own
// conversion, so that a seeded game replays identically with every standard library.
class Random {
public:
    explicit Random(std::uint64_t seed = 1) : engine_(seed) {}

    // 53 random bits scaled into [0, 1); never 1.
    double next() {
        ++draws_;
        return static_cast<double>(engine_() >> 11) * 0x1.0p-53;
    }

    // One of n equally likely options: floor(r * n).
    int pick(int n) { return static_cast<int>(next() * n); }

    // A value in [from, to): from + (to - from) * r.
    double uniform(double from, double to) { return from + (to - from) * next(); }

    void reseed(std::uint64_t seed) {
        engine_.seed(seed);
        draws_ = 0;
    }

    // How many numbers were taken since the last seed; tests count the rules' draws with it.
    std::uint64_t draws() const { return draws_; }

    // Two streams: "rules" decides play (board fill, spawns, items), "cosmetic" only looks (petals,
    // flight curves), so that a change of what is drawn never changes how a game plays.
    static Random& rules();
    static Random& cosmetic();

private:
    std::mt19937_64 engine_;
    std::uint64_t draws_ = 0;
};
