/*
 * Tests how experience awards turn into totals, levels and progress rates. A test puts the stored
 * total behind the database's field reader, and addXP reads it, adds the award and sets the level
 * fields that are checked afterwards.
 */
#include <gtest/gtest.h>

#include "DataDB/DBManager.h"
#include "data/LevelXP.h"

namespace {

class LevelXPTest : public ::testing::Test {
protected:
    void TearDown() override { DBManager::destroy(); }
    void storeXP(double xp) {
        // The cast drops the decimals that to_string would print for a double, so 1000 is stored
        // as "1000".
        std::string text = std::to_string(static_cast<long long>(xp));
        DBManager::_ins().setFieldReader([text](const std::string& key) { return key == "xp" ? text : ""; });
    }
};

TEST_F(LevelXPTest, Cases) {
    const auto& T = LevelXP::xpTable;
    // One award lifts the player by at most one level and stops at that level's first point: 1 +
    // 500 gives 2, where level 2 begins. Level 50 is the top, so larger totals are held at T[50] +
    // 1. A rateNextXP of -1 skips both rate checks.
    struct Case {
        double xp, award, result;
        int level, rateNextLevel, rateNextXP;
    } cases[] = {
        {0, 0, 0, 1, 20, 0},
        {1, 0, 1, 1, 2, 0},
        {1, 500, 2, 2, 20, -1},
        {1000, 600, 1521, 11, 20, -1},
        {1000, 0, 1000, 10, 19, 5},
        {10, 0, 10, 2, 2, 88},
        {11, 0, 11, 3, 18, 0},
        {T[50] - 20, 100, T[50] + 1, 50, 20, 100},
        {T[50] - 20, 0, T[50] - 20, 50, 2, 100},
        {100, 2.5, 103, 5, 5, 72},
        {T[51] + 5, 0, T[50] + 1, 50, 20, 100},
    };
    for (const Case& c : cases) {
        storeXP(c.xp);
        LevelXP lv;
        EXPECT_EQ(lv.addXP(c.award), c.result) << c.xp << " + " << c.award;
        EXPECT_EQ(lv.level, c.level) << c.xp;
        if (c.rateNextXP >= 0) {
            EXPECT_EQ(lv.rateNextLevel, c.rateNextLevel) << c.xp;
            EXPECT_EQ(lv.rateNextXP, c.rateNextXP) << c.xp;
        }
    }
}

TEST_F(LevelXPTest, LevelFollowsAwardsAfterTheFirstRead) {
    storeXP(10);
    LevelXP lv;
    EXPECT_EQ(lv.getRemainNextXP(), 1);  // not known yet
    EXPECT_EQ(lv.addXP(1), 11);
    EXPECT_EQ(lv.level, 3);
    storeXP(11);
    lv.addXP(0);
    EXPECT_EQ(lv.rateNextLevel, 18);
    storeXP(15);
    lv.addXP(0);
    EXPECT_EQ(lv.getRemainNextXP(), 5);
}

TEST_F(LevelXPTest, LevelOfExperience) {
    EXPECT_EQ(LevelXP::levelOf(0), 1);
    EXPECT_EQ(LevelXP::levelOf(1), 1);
    EXPECT_EQ(LevelXP::levelOf(2), 2);
    EXPECT_EQ(LevelXP::levelOf(10), 2);
    EXPECT_EQ(LevelXP::levelOf(20), 3);
    EXPECT_EQ(LevelXP::levelOf(LevelXP::xpTable[49] + 1), 50);
}

}  // namespace
