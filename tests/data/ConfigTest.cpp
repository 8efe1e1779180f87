#include <gtest/gtest.h>

#include "data/Config.h"

namespace {

class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override { Config::_destroy(); }
    void TearDown() override { Config::_destroy(); }
};

TEST_F(ConfigTest, ConstantsAndTables) {
    EXPECT_EQ(Config::BOARD_START_X, 4);
    EXPECT_EQ(Config::EBLOCK_TYPE.front(), "em_1_1");
    EXPECT_EQ(Config::EBLOCK_TYPE.back(), "em_18_1");
    // The lookup uses at(), which throws for a missing key, so a gap anywhere between 1 and
    // EBLOCK_NUM fails the test instead of quietly adding an entry.
    for (int k = 1; k <= Config::EBLOCK_NUM; ++k) {
        EXPECT_EQ(Config::EBLOCK_FRAME.at("em_" + std::to_string(k) + "_1"), k);
    }
    EXPECT_EQ(Config::BLOCK_FRAME.at("F"), 6);
    EXPECT_EQ(Config::BLOCK_ITEMFRAME.at("itemA"), 6);
    EXPECT_EQ(Config::BLOCK_ITEMFRAME.at("itemF"), 11);
}

TEST_F(ConfigTest, FreshContextHoldsInitialValues) {
    Config& c = Config::_ins();
    // Rival data exists from the start, while play data and sound stay null until they are
    // registered.
    EXPECT_NE(c.rivalData, nullptr);
    EXPECT_EQ(c.gamePlayData, nullptr);
    EXPECT_EQ(c.snd, nullptr);
    EXPECT_TRUE(c.isComboMode);
    EXPECT_FALSE(c.easeViewMode);
    EXPECT_FALSE(c.bonusGame);
    EXPECT_EQ(c.defenceNum, 0);
    EXPECT_EQ(c.defenceType, 0);
    EXPECT_EQ(c.powerRate, 0);
    EXPECT_EQ(&c, &Config::_ins());
}

TEST_F(ConfigTest, DestroyResetsStaticsAndInstanceState) {
    Config::_ins().monsterIndex = 5;
    Config::BOARD_START_Y = 310;
    Config::deviceId = "abc";
    Config::boardCheck = [](int, int) {};
    Config::_destroy();
    EXPECT_EQ(Config::_ins().monsterIndex, 0);
    EXPECT_FALSE(Config::GAMMING);
    EXPECT_EQ(Config::BOARD_START_Y, 250);
    EXPECT_EQ(Config::deviceId, "");
    EXPECT_FALSE(Config::boardCheck);
}

TEST_F(ConfigTest, AttendanceStreak) {
    struct Case {
        const char* day;
        int today;
        int streak;
    };
    // The field is "day:count". The streak grows only if the day is exactly yesterday: with today
    // at 271, "270:4" gives 4 + 1 = 5. Any other day, and text that does not parse as two numbers,
    // starts again at 1.
    const Case cases[] = {
        {"0", 271, 1},        // never claimed
        {"270:4", 271, 5},    // claimed yesterday
        {"271:4", 271, 1},    // claimed today already
        {"265:4", 271, 1},    // older claim
        {"272:4", 271, 1},    // a claim in the future is no streak
        {"270:x", 271, 1},    // damaged count
        {"", 271, 1},         // field never read
        {"270:4:1", 271, 1},  // damaged field
    };
    for (const Case& c : cases) {
        Config::_destroy();
        Config& config = Config::_ins();
        config.readDayField = [&] { return std::string(c.day); };
        config.readDayIndex = [&] { return c.today; };
        config.setDayEvent();
        EXPECT_EQ(config.dayRelayCount, c.streak) << c.day << " on day " << c.today;
    }
}

TEST_F(ConfigTest, DayEventStringUsesTheClockAtEachCall) {
    Config& config = Config::_ins();
    int today = 271;
    config.readDayField = [] { return std::string("270:4"); };
    config.readDayIndex = [&] { return today; };
    config.setDayEvent();
    EXPECT_EQ(config.getDayEventString(), "271:5");
    // Only setDayEvent works out the streak, while getDayEventString asks for the day at every
    // call. Hence the day moves to 272 and the count stays at 5 until setDayEvent runs again.
    today = 272;  // the day turned while the app runs: the streak stays, the day follows the clock
    EXPECT_EQ(config.getDayEventString(), "272:5");
}

TEST_F(ConfigTest, StreakWithoutProvidersCountsOne) {
    Config& config = Config::_ins();
    // With no functions plugged in, the day counts as 0 and the streak as 1, and neither call
    // fails.
    config.setDayEvent();
    EXPECT_EQ(config.dayRelayCount, 1);
    EXPECT_EQ(config.getDayEventString(), "0:1");
}

TEST_F(ConfigTest, StartItemEffects) {
    struct Case {
        std::array<bool, 7> toggles;
        int defence;
        double power, addTime, xp;
        int fireLight;
        const char* label;
    };
    // Toggle 1 changes nothing but the label among the values checked here. The last toggle gives
    // the effects of the others together, and combining it with them adds nothing: defence stays
    // 10 and power 0.25. The label lists the toggles as passed, not the effects.
    const Case cases[] = {
        {{0, 0, 0, 0, 0, 0, 0}, 3, 0, 0, 0, 0, " 0,0,0,0,0,0,0"},
        {{1, 0, 0, 0, 0, 0, 0}, 10, 0, 0, 0, 0, " 1,0,0,0,0,0,0"},
        {{0, 1, 0, 0, 0, 0, 0}, 3, 0, 0, 0, 0, " 0,1,0,0,0,0,0"},
        {{0, 0, 1, 0, 0, 0, 0}, 3, 0.25, 0, 0, 0, " 0,0,1,0,0,0,0"},
        {{0, 0, 0, 1, 0, 0, 0}, 3, 0, 5, 0, 0, " 0,0,0,1,0,0,0"},
        {{0, 0, 0, 0, 1, 0, 0}, 3, 0, 0, 2, 0, " 0,0,0,0,1,0,0"},
        {{0, 0, 0, 0, 0, 1, 0}, 3, 0, 0, 0, 1, " 0,0,0,0,0,1,0"},
        {{0, 0, 0, 0, 0, 0, 1}, 10, 0.25, 5, 2, 1, " 0,0,0,0,0,0,1"},  // the pack
        {{0, 1, 0, 1, 0, 0, 1}, 10, 0.25, 5, 2, 1, " 0,1,0,1,0,0,1"},  // pack wins over the rest
        {{1, 1, 1, 1, 1, 1, 0}, 10, 0.25, 5, 2, 1, " 1,1,1,1,1,1,0"},
    };
    // The same Config serves all rows on purpose, so setStartItems must also undo what the row
    // before switched on. The power of 0.25 from the third row, for example, has to be 0 again in
    // the fourth.
    for (const Case& c : cases) {
        Config& config = Config::_ins();
        config.setStartItems(c.toggles);
        SCOPED_TRACE(c.label);
        EXPECT_EQ(config.defenceNum, c.defence);
        EXPECT_EQ(config.defenceBoomNum, c.defence);
        EXPECT_EQ(config.defenceType, 3);
        EXPECT_EQ(config.startFireNum, 0);
        EXPECT_EQ(config.powerRate, c.power);
        EXPECT_EQ(config.startAddTime, c.addTime);
        EXPECT_EQ(config.xpRate, c.xp);
        EXPECT_EQ(config.fireLightItem, c.fireLight);
        EXPECT_EQ(config.useItemData, c.label);
    }
}

}  // namespace
