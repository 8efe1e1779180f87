#include <gtest/gtest.h>

#include <string>

#include "data/DayCount.h"
#include "pages/resultGame/ResultRewards.h"

namespace {

// From the level before the award and the game's figures to what the result settles.
TEST(ResultRewards, TheBonusesRoundHalvesUpInWholeNumbers) {
    struct Case {
        int level;
        long long score, coins;
        int pet;
        double xpRate;
        long long bonusScore, resultScore, baseXP, bonusXP, resultXP, bonusCoin, bonusLevelCoin, resultCoin;
    };
    const Case cases[] = {
        // level 10, 20,000 points with pet 5, with and without the experience item
        {10, 20000, 0, 5, 0, 2000, 22000, 2, 3, 5, 0, 0, 0},
        {10, 20000, 0, 5, 2, 2000, 22000, 2, 3, 10, 0, 0, 0},
        // a base of 5 with pet 5: 7.5 rounds up
        {10, 50000, 0, 5, 0, 5000, 55000, 5, 8, 13, 0, 0, 0},
        // a game ended before play still earns 1, raised by the pet's rate
        {1, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0},
        {1, 0, 0, 1, 0, 0, 0, 1, 0, 1, 0, 0, 0},
        {1, 0, 0, 2, 0, 0, 0, 1, 1, 2, 0, 0, 0},
        {1, 0, 0, 3, 0, 0, 0, 1, 0, 1, 0, 0, 0},
        {1, 0, 0, 5, 0, 0, 0, 1, 2, 3, 0, 0, 0},
        {1, 0, 0, 5, 2, 0, 0, 1, 2, 6, 0, 0, 0},
        {1, 0, 0, 6, 0, 0, 0, 1, 1, 2, 0, 0, 0},
        // 300 coins with pet 6 at level 12
        {12, 0, 300, 6, 0, 0, 0, 1, 1, 2, 450, 72, 822},
        // exact halves that doubles get wrong: 29 x 0.01 x 50 is 14.4999...
        {29, 50, 50, 0, 0, 15, 65, 1, 0, 1, 0, 29, 79},
        // the experience step by level
        {10, 4999, 0, 0, 0, 500, 5499, 1, 0, 1, 0, 0, 0},
        {10, 5000, 0, 0, 0, 500, 5500, 1, 0, 1, 0, 0, 0},
        {20, 30000, 0, 0, 0, 6000, 36000, 3, 0, 3, 0, 0, 0},
        {21, 30000, 0, 0, 0, 6300, 36300, 2, 0, 2, 0, 0, 0},
        {31, 30000, 0, 0, 0, 9300, 39300, 2, 0, 2, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << ", score " << c.score << ", coins "
                                        << c.coins << ", pet " << c.pet << ", xpRate " << c.xpRate);
        const ResultRewards r = ResultRewards::compute(c.level, c.score, c.coins, c.pet, c.xpRate);
        EXPECT_EQ(r.bonusScore, c.bonusScore);
        EXPECT_EQ(r.resultScore, c.resultScore);
        EXPECT_EQ(r.baseXP, c.baseXP);
        EXPECT_EQ(r.bonusXP, c.bonusXP);
        EXPECT_EQ(r.resultXP, c.resultXP);
        EXPECT_EQ(r.bonusCoin, c.bonusCoin);
        EXPECT_EQ(r.bonusLevelCoin, c.bonusLevelCoin);
        EXPECT_EQ(r.resultCoin, c.resultCoin);
    }
}

// Every level and score up to a bound against the exact rule, halves up: 2 x 100 x bonus is within
// [2Ls - 100, 2Ls + 100).
TEST(ResultRewards, TheScoreBonusMatchesTheExactRuleEverywhere) {
    for (int level = 0; level <= 50; ++level)
        for (long long score = 0; score <= 20000; ++score) {
            const long long b = ResultRewards::bonusScoreOf(level, score);
            ASSERT_LE(200 * b - 100, 2 * level * score) << level << " " << score;
            ASSERT_GT(200 * b + 100, 2 * level * score) << level << " " << score;
        }
}

TEST(ResultRewards, ThePetTextsAreTheRowsOwn) {
    const std::string gold[] = {"0%", "25%", "0%", "50% ", "50%", "50%", "150%"};
    const std::string xp[] = {"0%", "25%", "50%", "0% ", "50%", "150%", "50%"};
    for (int pet = 0; pet < ResultRewards::PET_NUM; ++pet) {
        const ResultRewards r = ResultRewards::compute(5, 1000, 100, pet, 0);
        EXPECT_EQ(r.petGoldBonus, gold[pet]) << pet;
        EXPECT_EQ(r.petXPBonus, xp[pet]) << pet;
    }
}

// The stored mission record after a game of 7 bosses on day 312.
TEST(DayCount, RestartsOnANewDayAndGrowsOnTheSame) {
    struct Case {
        std::string stored;
        std::string written;
        int claimed;
    };
    const Case cases[] = {
        {"0", "312:7:0", 0},         {"", "312:7:0", 0},         {"312:40:0", "312:47:0", 0},
        {"312:40:1", "312:47:1", 1}, {"311:40:1", "312:7:0", 0}, {"312", "312:7:0", 0},
        {"312:x:0", "312:7:0", 0},   {"312:40", "312:47:0", 0},  {"junk", "312:7:0", 0},
    };
    for (const Case& c : cases) {
        const DayCount next = DayCount::parse(c.stored).afterGame(312, 7);
        EXPECT_EQ(next.toField(), c.written) << '"' << c.stored << '"';
        EXPECT_EQ(next.claimed, c.claimed) << '"' << c.stored << '"';
    }
}

}  // namespace
