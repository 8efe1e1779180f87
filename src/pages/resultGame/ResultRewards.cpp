/*
 * Turns a finished game's score and coins into the settled score, experience and coins, along with
 * the texts of the pet's rates. compute applies the level and pet rates as fractions, and
 * divideRounded settles each fraction as it arises, so the sums work on whole numbers. The pet
 * number indexes the quarter tables and the text tables alike, so all four must keep the same
 * order.
 */
#include "pages/resultGame/ResultRewards.h"

#include <algorithm>
#include <cmath>

#include "utils/Round.h"

namespace {

// The pets' rates in quarters: 0, 1/4, 1/2 and 3/2.
constexpr std::array<long long, ResultRewards::PET_NUM> COIN_QUARTERS = {0, 1, 0, 2, 2, 2, 6};
constexpr std::array<long long, ResultRewards::PET_NUM> XP_QUARTERS = {0, 1, 2, 0, 2, 6, 2};

// n / d rounded to the nearest whole number, halves upward; d > 0.
long long divideRounded(long long n, long long d) {
    // The result is the floor of (2n + d) / 2d. Integer division truncates toward zero, so a
    // negative numerator needs its own branch: 5/2 gives 12/4 = 3, and -5/2 gives -((8 + 3) / 4) =
    // -2.
    const long long shifted = 2 * n + d;
    const long long twice = 2 * d;
    return shifted >= 0 ? shifted / twice : -((-shifted + twice - 1) / twice);
}

}  // namespace

const std::array<std::string, ResultRewards::PET_NUM> ResultRewards::petGoldText = {
    "0%", "25%", "0%", "50% ", "50%", "50%", "150%"};
const std::array<std::string, ResultRewards::PET_NUM> ResultRewards::petXPText = {"0%",  "25%",  "50%", "0% ",
                                                                                  "50%", "150%", "50%"};

long long ResultRewards::bonusScoreOf(int level, long long score) {
    return divideRounded(static_cast<long long>(level) * score, 100);
}

long long ResultRewards::baseXPOf(int level, long long score) {
    // A score of 25000 is 2.5 steps at level 20 and earns 3; at level 21 it is 1.67 steps and
    // earns 2.
    const long long step = level <= 20 ? 10000 : level <= 30 ? 15000 : 20000;
    return std::max(divideRounded(score, step), 1LL);
}

ResultRewards ResultRewards::compute(int level, long long score, long long coins, int pet, double xpRate) {
    const auto p = static_cast<std::size_t>(std::clamp(pet, 0, PET_NUM - 1));
    ResultRewards r;
    r.bonusScore = bonusScoreOf(level, score);
    r.resultScore = score + r.bonusScore;

    r.baseXP = baseXPOf(level, score);
    r.bonusXP = divideRounded(r.baseXP * XP_QUARTERS[p], 4);
    r.resultXP = r.baseXP + r.bonusXP;
    // The factor multiplies the base and the pet's share together, while bonusXP keeps its value
    // from before it: base 4 with pet 5 gives bonus 6 and result 10, and a factor of 1.5 makes the
    // result 15.
    if (xpRate > 0)
        r.resultXP = static_cast<long long>(roundHalfUp(static_cast<double>(r.resultXP) * xpRate));

    r.bonusCoin = divideRounded(coins * COIN_QUARTERS[p], 4);
    // This is 2% per level. For 100 coins at level 10 with pet 6, the level adds 20 and the pet
    // 150, so 270 are settled.
    r.bonusLevelCoin = divideRounded(coins * level, 50);
    r.resultCoin = coins + r.bonusCoin + r.bonusLevelCoin;

    r.petGoldBonus = petGoldText[p];
    r.petXPBonus = petXPText[p];
    return r;
}
