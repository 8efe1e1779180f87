/*
 * Pins the exact strings, numbers and flags that the lobby pages compute from plain values, such
 * as countdown texts, permission to play, bonus tiers and mission progress. The cases call
 * functions on the page classes without building a page, a stage or a server, and the current time
 * or day is passed in as an argument. Larger sets are tables of a local Case struct whose input is
 * streamed into the check, so a failing row can be told apart. Many rows sit on both sides of a
 * limit where the text or rule changes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DataDB/LM_UserDB.h"
#include "data/GameTimeManger.h"
#include "pages/dailyBonus/DayWindow.h"
#include "pages/friendList/FriendCell.h"
#include "pages/main/LifeManager.h"
#include "pages/main/MainPage.h"
#include "pages/selectMap/SelectMapView.h"
#include "pages/selectMap/UpgradeWin.h"
#include "pages/selectMonster/viewSelectMonster.h"

namespace {

// The last field is the whole span in seconds, derived from the other arguments: dhm(3, 4, 5)
// gives 259200 + 14400 + 300 = 273900.
RemainTime dhm(double d, double h, double m) {
    return RemainTime{0, d, h, m, 0, (d * 86400 + h * 3600 + m * 60)};
}

TEST(LobbyTexts, RankAndWeekCountdown) {
    // A first argument of 0 gives the 100+ text even with a rank of 3; the trailing space belongs
    // to that text.
    EXPECT_EQ(MainPage::rankText(0, 3), "전체순위:100+위 ");
    EXPECT_EQ(MainPage::rankText(500, 100), "전체순위:100위");
    EXPECT_EQ(MainPage::rankText(500, 101), "전체순위:100+위 ");
    EXPECT_EQ(MainPage::rankText(500, 7), "전체순위:7위");
    EXPECT_EQ(MainPage::rankTimeText(dhm(0, 0, 9)), "9분");
    // Zero hours are left out, but the minutes stay even at 0.
    EXPECT_EQ(MainPage::rankTimeText(dhm(1, 0, 0)), "1일 0분");
    EXPECT_EQ(MainPage::rankTimeText(dhm(0, 3, 0)), "3시간 0분");
    EXPECT_EQ(MainPage::rankTimeText(dhm(3, 4, 5)), "3일 4시간 5분");
    EXPECT_EQ(MainPage::rankTimeText(RemainTime{1, 0, 0, 0, 0, 0}), "0분");  // weeks are not shown
}

TEST(LobbyTexts, LifeCountdownAndFriendCooldown) {
    EXPECT_EQ(LifeManager::countdownText(RemainTime{0, 0, 0, 14, 5, 845}), "   14:05");
    EXPECT_EQ(LifeManager::countdownText(RemainTime{0, 0, 0, 0, 59, 59}), "   0:59");
    struct Case {
        double gap;
        std::string text;
    };
    // The unit changes only above 60 and above 3600, so exactly 60 still reads as seconds, with 0
    // left over, and 61 reads as one minute. 7500 is 2 hours and 5 minutes.
    for (const Case& c : std::vector<Case>{{59.5, "59초"},
                                           {60, "00초"},
                                           {61, "01분"},
                                           {119, "01분"},
                                           {3599, "59분"},
                                           {3600, "00분"},
                                           {3601, "01:00"},
                                           {7500, "02:05"}}) {
        RemainTime left = GameTimeManger::remainFor(c.gap * 1000);
        EXPECT_EQ(FriendCell::cooldownText(left), c.text) << c.gap;
    }
}

TEST(LobbyTexts, InviteesAndDisplayNames) {
    EXPECT_EQ(FriendCell::inviteCount(""), 0);
    EXPECT_EQ(FriendCell::inviteCount("0"), 0);
    // The repeated a counts once and the leading 0 adds nothing, which leaves a and b.
    EXPECT_EQ(FriendCell::inviteCount("0,a,a,b"), 2);
    EXPECT_EQ(FriendCell::inviteCount("1,2,3,4,5,6,7,8,9,10,11"), 10);
    EXPECT_EQ(FriendCell::displayName("kim@a"), "kim");
    EXPECT_EQ(FriendCell::displayName("kim"), "kim");
    EXPECT_EQ(FriendCell::displayName("@x"), "");
}

TEST(LobbyRules, UnlimitedLivesRunUntilTheirTime) {
    const double t = 1718000000000;
    EXPECT_TRUE(LM_UserDB::mayPlay({1, "0", 0}, t));
    EXPECT_FALSE(LM_UserDB::mayPlay({0, "0", t - 1}, t));
    EXPECT_TRUE(LM_UserDB::mayPlay({0, "free12", t + 1}, t));
    // The end time itself still counts as running; one millisecond later, in the next check, it is
    // over.
    EXPECT_TRUE(LM_UserDB::mayPlay({0, "free24", t}, t));
    EXPECT_FALSE(LM_UserDB::mayPlay({0, "free24", t - 1}, t));  // over
}

TEST(LobbyRules, DailyBonusTiersAndRewards) {
    // The tier steps up at 5 and at 10, and a streak of 27 stays in tier 2.
    for (auto [streak, tier] :
         std::vector<std::pair<int, int>>{{1, 0}, {4, 0}, {5, 1}, {9, 1}, {10, 2}, {27, 2}})
        EXPECT_EQ(DayWindow::tierOf(streak), tier) << streak;
    auto reward = [](int kind, int tier) {
        DayWindow::Reward r = DayWindow::rewardOf(kind, tier);
        return std::vector<int>{r.diamonds, r.lives, r.gold};
    };
    EXPECT_EQ(reward(DayWindow::DIAMONDS, 0), (std::vector<int>{1, 0, 0}));
    // Diamonds come with the other kinds too: tier 2 adds 2 of them to the 10 lives.
    EXPECT_EQ(reward(DayWindow::LIVES, 2), (std::vector<int>{2, 10, 0}));
    EXPECT_EQ(reward(DayWindow::GOLD, 1), (std::vector<int>{1, 0, 2000}));
    EXPECT_EQ(DayWindow::resultText(DayWindow::LIVES, 0), "축하합니다!\r다이아 1개 획득!!\r새싹 2개 획득!!");
    EXPECT_EQ(DayWindow::resultText(DayWindow::DIAMONDS, 2), "축하합니다!\r다이아 2개 획득!!\r");
}

TEST(LobbyRules, MissionRecordsAndUpgradeSeconds) {
    struct Case {
        std::string daycount;
        int count, bar, grey;
        bool claimed, bonus;
    };
    // The text reads as day, count and claimed flag. Counts stop at 100, and the expected sizes
    // are cut down to whole units: 396 * 57 / 100 = 225.72 gives 225. A claimed mission keeps its
    // count but shows an empty bar, while another day, a count that is no number or a lone day
    // reads as no progress.
    for (const Case& c : std::vector<Case>{{"", 0, 0, 59, false, false},
                                           {"12:57:0", 57, 225, 28, false, false},
                                           {"12:100:0", 100, 396, 6, false, true},
                                           {"12:130:0", 100, 396, 6, false, true},
                                           {"12:130:1", 100, 0, 59, true, false},
                                           {"13:130:0", 0, 0, 59, false, false},
                                           {"12:x:0", 0, 0, 59, false, false},
                                           {"12", 0, 0, 59, false, false}}) {
        const SelectMapView::Mission m = SelectMapView::readMission(c.daycount, 12);
        EXPECT_EQ(m.count, c.count) << c.daycount;
        EXPECT_EQ(m.barWidth(), c.bar) << c.daycount;
        EXPECT_EQ(m.greyHeight(), c.grey) << c.daycount;
        EXPECT_EQ(m.claimed, c.claimed) << c.daycount;
        EXPECT_EQ(m.bonus(), c.bonus) << c.daycount;
    }
    // The argument adds tenths to 1.1, so 19 gives 1.1 + 1.9, written as 3.0 with its decimal
    // kept.
    EXPECT_EQ(UpgradeWin::secondsText(0), "1.1초");
    EXPECT_EQ(UpgradeWin::secondsText(8), "1.9초");
    EXPECT_EQ(UpgradeWin::secondsText(19), "3.0초");
}

TEST(LobbyRules, PetLevelLinesAndWeaponIcons) {
    EXPECT_EQ(viewSelectMonster::levelLine(1, {44, 44, 54, 54}), "LV.1\t\t 44\t      44\t54\t      54");
    EXPECT_EQ(viewSelectMonster::levelLine(2, {40, 40, 48, 48, 52}),
              "LV.2\t\t 40\t      40\t48\t      48\t52");
    struct Case {
        char letter;
        int level;
        std::string icon;
    };
    // The suffix is not simply the level: A at level 1 and E at level 2 both end in 3. At level 0
    // the letter B gets the same dark icon as E.
    for (const Case& c : std::vector<Case>{{'A', 1, "v_item1_3"},
                                           {'B', 2, "v_item2_2"},
                                           {'C', 3, "v_item3_3"},
                                           {'D', 1, "v_item4_1"},
                                           {'E', 1, "v_item5_1"},
                                           {'E', 2, "v_item5_3"},
                                           {'E', 0, "v_item5_1_dark"},
                                           {'B', 0, "v_item5_1_dark"}})
        EXPECT_EQ(viewSelectMonster::weaponIcon(c.letter, c.level), c.icon) << c.letter << c.level;
}

}  // namespace
