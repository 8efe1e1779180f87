/*
 * Tests the score formulas for attack damage, hit points and kill points against worked values.
 */
#include <gtest/gtest.h>

#include "data/Score.h"

namespace {

TEST(ScoreTest, DamageTable) {
    // A powerRate of 0.25 adds a quarter to the finished damage without rounding: 16 becomes 20
    // and 7 becomes 8.75. Doubling comboRate does not double the damage, as 16 becomes 24.
    struct Case {
        double n;
        int pet;
        double lvflower, comboRate, powerRate, damage;
    } cases[] = {
        {3, 0, 0, 1, 0, 16},       {3, 0, 0, 1, 0.25, 20}, {1, 1, 0, 1, 0, 7},   {16, 1, 0, 1, 0, 66},
        {10, 4, 19, 5, 0.25, 250}, {10, 4, 19, 5, 0, 200}, {0, 0, 0, 1, 0, 0},   {10, 1, 0, 1, 0, 132},
        {11, 1, 0, 1, 0, 66},      {55, 1, 0, 1, 0, 79},   {70, 1, 0, 1, 0, 79}, {3, 0, 0, 2, 0, 24},
        {1, 1, 0, 1, 0.25, 8.75},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(Score::attackPowerOf(c.n, c.pet, c.lvflower, c.comboRate, c.powerRate), c.damage)
            << "n " << c.n << " pet " << c.pet << " combo " << c.comboRate;
    }
}

TEST(ScoreTest, HitAndKillPoints) {
    Score s;
    EXPECT_EQ(s.getAttackScore(0), 0);
    EXPECT_EQ(s.getAttackScore(3), 5);
    EXPECT_EQ(s.getAttackScore(16), 188);
    EXPECT_EQ(s.getAttackScore(80), 6060);
    // The points have stopped growing by 80, so 500 earns the same 6060. The clear score levels
    // off too: 600 is worth the 1195 of 80, here times 1.25 for the higher second argument.
    EXPECT_EQ(s.getAttackScore(500), 6060);
    EXPECT_DOUBLE_EQ(Score::attackClearScoreOf(5, 0), 87.5);
    EXPECT_DOUBLE_EQ(Score::attackClearScoreOf(10, 0), 181.25);
    EXPECT_DOUBLE_EQ(Score::attackClearScoreOf(80, 1), 1195);
    EXPECT_DOUBLE_EQ(Score::attackClearScoreOf(600, 4), 1195 * 1.25);
    EXPECT_DOUBLE_EQ(Score::attackClearScoreOf(0, 0), 0);
}

}  // namespace
