#pragma once

#include <array>
#include <string>

// What a settled game earns. Every bonus is computed in whole numbers, rounded to the nearest with
// halves upward, so that no product of fractions lands on the wrong side of a half.
struct ResultRewards {
    static constexpr int PET_NUM = 7;

    // level: the player's level before the award; score and coins: the game's own, whole; pet: 0 to 6;
    // xpRate: the experience start item's factor, 0 without it.
    static ResultRewards compute(int level, long long score, long long coins, int pet, double xpRate);

    // The level bonus on the score and the score settled with it.
    static long long bonusScoreOf(int level, long long score);
    // The experience a score earns before any bonus: at least 1.
    static long long baseXPOf(int level, long long score);

    // The bonus rates of each pet as the result rows show them (pet 3's texts end with a blank).
    static const std::array<std::string, PET_NUM> petGoldText;
    static const std::array<std::string, PET_NUM> petXPText;

    long long bonusScore = 0;
    long long resultScore = 0;
    long long baseXP = 0;
    long long bonusXP = 0;
    long long resultXP = 0;
    long long bonusCoin = 0;
    long long bonusLevelCoin = 0;
    long long resultCoin = 0;
    std::string petGoldBonus;
    std::string petXPBonus;
};
