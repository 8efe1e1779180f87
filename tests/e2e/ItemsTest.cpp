#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "data/GamePlayData.h"
#include "data/UserLocalDataManager.h"
#include "pages/selectMap/MapTextData.h"
#include "tests/e2e/LobbyRun.h"

namespace {

using F = FieldData;

class Items : public e2e::LobbyRun {
protected:
    // Today's game day as the server's clock and this machine's time zone make it.
    int today() {
        const double dayMs = GameTimeManger::dayToSec * 1000.0;
        return static_cast<int>(
                   std::floor((static_cast<double>(server->nowMs()) - GameTimeManger::epochMs()) / dayMs)) +
               1;
    }
    std::string on() {
        std::string toggles;
        for (int v : items().selectedItemData)
            toggles += std::to_string(v);
        return toggles;
    }
    double priceSum() { return Config::_ins().gamePlayData->getItemUseEnable().sumPrice; }
    void touchItems(const std::vector<int>& indexes) {
        for (int i : indexes)
            press(*items().items[static_cast<std::size_t>(i)]);
    }
    std::vector<std::string> events(const std::string& category) {
        std::vector<std::string> found;
        for (const auto& call : h->fakes().tracker->calls)
            if (call.kind == "event" && call.args[0] == category)
                found.push_back(call.args[1] + "/" + call.args[2]);
        return found;
    }
    UpgradeWin& upgrades() { return *items().upgradeWin; }
};

// Lobby, item screen and back: the lobby slides out to the left and the item screen in from the right
// after its delay; close leads back to the lobby, and nothing reaches the server.
TEST_F(Items, TheItemScreenAndBackWriteNothing) {
    playerInLobby("alice", {{"coin", "5000"}});
    const auto before = server->player("alice");
    press(*lobby().btStart);
    h->advance(300);
    EXPECT_DOUBLE_EQ(lobby().x(), -480);
    EXPECT_FALSE(game().nowMain);
    EXPECT_TRUE(items().shown());
    EXPECT_DOUBLE_EQ(items().x(), 480);  // waits its 0.3 s before sliding in
    EXPECT_TRUE(game().topUI->shown());
    h->advance(SETTLE_MS);
    EXPECT_DOUBLE_EQ(items().x(), 0);
    EXPECT_EQ(on(), "0000000");
    EXPECT_EQ(priceSum(), 0);
    EXPECT_EQ(items().btPet->upTexture()->name(), "magicMon0001");
    EXPECT_EQ(items().petLevel->text(), "LV.1");
    press(*items().btClose);
    EXPECT_FALSE(items().shown());
    EXPECT_TRUE(game().nowMain);
    h->advance(SETTLE_MS);
    EXPECT_TRUE(lobby().armed());
    ASSERT_TRUE(serverIdle());
    EXPECT_EQ(server->player("alice"), before);
}

// The start items switch as the player touches them: five single items make the pack, a single item
// takes the pack's place, and every touch shows its art and prices the choice again.
TEST_F(Items, TheStartItemsFollowTheirRules) {
    playerInLobby("alice", {{"coin", "10000"}});
    toItemScreen();
    struct Case {
        std::vector<int> touches;
        std::string on;
        double sum;
        std::string info;
    };
    const Case cases[] = {
        {{0, 2, 3, 4, 5}, "0000001", 2000, "i7"}, {{6, 3}, "0001000", 500, "i4"},
        {{6, 6}, "0000000", 0, "selectItem"},     {{2, 2}, "0000000", 0, "selectItem"},
        {{0, 5}, "1000010", 1000, "i6"},
    };
    const std::array<std::pair<const char*, const char*>, 7> art = {{{"map_item4", "map_item4x"},
                                                                     {"map_item8", "map_item8x"},
                                                                     {"power50", "power50_off"},
                                                                     {"add5sec", "add5sec_off"},
                                                                     {"xp2", "xp2_off"},
                                                                     {"fireLight", "fireLight_off"},
                                                                     {"allitem", "allitem_off"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.on);
        items().selectedItemData.fill(0);
        touchItems(c.touches);
        EXPECT_EQ(on(), c.on);
        EXPECT_EQ(priceSum(), c.sum);
        EXPECT_EQ(items().infoText->text(), MapTextData::getText(c.info));
        for (std::size_t i = 0; i < art.size(); ++i)
            EXPECT_EQ(items().items[i]->textureName(), c.on[i] == '1' ? art[i].first : art[i].second) << i;
    }
    EXPECT_FALSE(items().items[1]->visible());
    h->screenshot(shotPath("items.png"));
}

// Start checks the lives first, then the coins (with the missing amount before the question, whose OK
// clears the choice for the coins tab); what is chosen and paid for then starts the game with its
// effects, and is chosen again at the next opening.
TEST_F(Items, StartChecksLivesThenCoinsAndWritesTheEffects) {
    playerInLobby("alice", {{"coin", "1200"}});
    toItemScreen();
    // The last life spent, as after a game whose result leads straight back here: only the stored count.
    setCached(F::FIELD_life, "0:0:" + std::to_string(static_cast<long long>(now())));
    touchItems({6});
    press(*items().btStart);
    ASSERT_TRUE(alertShows(AlertPop::LACKINGLIFE));  // not the coins
    EXPECT_TRUE(alert().btClose->visible());
    pressOk();
    EXPECT_EQ(Config::_ins().shopIndex, 2);
    ASSERT_TRUE(game().shopWindow->shown());
    closeShop();
    EXPECT_TRUE(items().shown());
    setCached(F::FIELD_life, "5:0:0");

    press(*items().btStart);  // the pack still chosen
    ASSERT_TRUE(alertShows(AlertPop::LACKINGCOIN));
    EXPECT_EQ(alert().viewText->text(), "800 " + AlertText::getInstance().getText(AlertPop::LACKINGCOIN));
    pressClose();
    EXPECT_EQ(on(), "0000001");  // closing keeps the choice
    press(*items().btStart);
    pressOk();
    EXPECT_EQ(on(), "0000000");
    EXPECT_EQ(priceSum(), 0);
    EXPECT_EQ(Config::_ins().shopIndex, 1);
    ASSERT_TRUE(game().shopWindow->shown());
    closeShop();
    ASSERT_TRUE(items().shown());

    touchItems({0, 3});
    press(*items().btStart);
    EXPECT_FALSE(items().shown());
    EXPECT_TRUE(game().helpWindow->shown());  // the first game's tutorial, then the game
    const Config& c = Config::_ins();
    EXPECT_EQ(c.useItemData, " 1,0,0,1,0,0,0");
    EXPECT_EQ((std::array{c.defenceNum, c.defenceBoomNum, c.defenceType, c.startFireNum}),
              (std::array{10, 10, 3, 0}));
    EXPECT_EQ((std::array{c.powerRate, c.startAddTime, c.xpRate}), (std::array{0.0, 5.0, 0.0}));
    EXPECT_EQ(c.fireLightItem, 0);
    EXPECT_EQ(Config::_ins().localDB->getUserItemIndex(), (std::array<int, 7>{1, 0, 0, 1, 0, 0, 0}));

    // After the game, the result's play again: the choice of the game started, also after a visit to
    // the pet screen with a changed choice.
    h->advance(400);  // the tutorial has dropped in
    tapButton("tutorial", game().helpWindow->btClose);
    game().endGame();
    ResultWindow& result = *game().resultWindow;
    ASSERT_TRUE(until([&] { return result.btStart->visible() && result.btStart->enabled(); }));  // settled
    tapButton("result", result.btStart);                                                         // play again
    h->advance(SETTLE_MS);
    ASSERT_TRUE(items().shown());
    EXPECT_EQ(on(), "1001000");
    EXPECT_EQ(priceSum(), 1000);
    ASSERT_TRUE(serverIdle());
    EXPECT_EQ(stored("coin"), "200");  // the game charged the two items at its start
    touchItems({0, 3});                // nothing chosen: the pet screen's OK checks the screen's choice
    press(*items().btPet);
    h->advance(SETTLE_MS);
    press(*pets().btOk);
    h->advance(SETTLE_MS);
    ASSERT_TRUE(items().shown());
    EXPECT_EQ(on(), "1001000");
}

// The pack writes all seven effects.
TEST_F(Items, ThePackStartsAGameWithEveryEffect) {
    playerInLobby("alice", {{"coin", "5000"}});
    toItemScreen();
    touchItems({6});
    press(*items().btStart);
    ASSERT_FALSE(alert().isOpen()) << alert().viewText->text();
    ASSERT_FALSE(items().shown());
    const Config& c = Config::_ins();
    EXPECT_EQ(c.useItemData, " 0,0,0,0,0,0,1");
    EXPECT_EQ((std::array{c.defenceNum, c.defenceBoomNum, c.defenceType, c.startFireNum, c.fireLightItem}),
              (std::array{10, 10, 3, 0, 1}));
    EXPECT_EQ((std::array{c.powerRate, c.startAddTime, c.xpRate}), (std::array{0.25, 5.0, 2.0}));
}

// The mission gauge by the stored record of the day.
TEST_F(Items, TheMissionGaugeReadsTheDay) {
    playerInLobby("alice");
    toItemScreen();
    const int d = Config::_ins().gameTimeManger->dayIndex;
    const std::string open = "데일리 보너스\n타일몹 [";
    struct Case {
        std::string daycount;
        std::string text;
        double bar, grey;
        bool bonus;
    };
    const Case cases[] = {
        {"", open + "0/100] 마리 무찌르기", 0, 59, false},
        {"0", open + "0/100] 마리 무찌르기", 0, 59, false},
        {std::to_string(d) + ":57:0", open + "57/100] 마리 무찌르기", 225, 28, false},
        {std::to_string(d) + ":130:0", open + "100/100] 마리 무찌르기", 396, 6, true},
        {std::to_string(d) + ":130:1", "오늘의 미션 클리어\n낮 12시 부터 다시 시작!", 0, 59, false},
        {std::to_string(d - 1) + ":130:0", open + "0/100] 마리 무찌르기", 0, 59, false},
        {std::to_string(d), open + "0/100] 마리 무찌르기", 0, 59, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.daycount);
        setCached(F::FIELD_daycount, c.daycount);
        items().checkBonusGame();
        EXPECT_EQ(items().missionText->text(), c.text);
        EXPECT_EQ(items().barClip->clipRect()->width, c.bar);
        EXPECT_EQ(items().greyClip->clipRect()->height, c.grey);
        EXPECT_EQ(Config::_ins().bonusGame, c.bonus);
        EXPECT_EQ(items().btStart->upTexture()->name(), c.bonus ? "start_2" : "start_1");
        EXPECT_EQ(items().btStart->downTexture()->name(), c.bonus ? "start_2" : "start_1");
        if (c.daycount == std::to_string(d) + ":57:0") h->screenshot(shotPath("items-mission.png"));
    }
}

}  // namespace

namespace {

// The two rows by the stored levels: out-of-range levels clamped, the top level shown as MAX.
TEST_F(Items, TheUpgradeRowsFollowTheStoredLevels) {
    playerInLobby("alice");
    toItemScreen();
    struct Case {
        std::string level;
        std::string header, price, now, next, nowFlower, nextFlower;
        bool arrow;
        std::string timeHeader, timePrice, nowSeconds, nextSeconds, nowLabel, nextLabel;
    };
    const Case cases[] = {
        {"0", "블럭파워 2/20", "2,000", "LV.1(5%)", "LV.2(10%)", "f02", "f03", true, "보너스타임 2/20",
         "1,500", "1.1초", "1.2초", "LV.1", "LV.2"},
        {"-3", "블럭파워 2/20", "2,000", "LV.1(5%)", "LV.2(10%)", "f02", "f03", true, "보너스타임 2/20",
         "1,500", "1.1초", "1.2초", "LV.1", "LV.2"},
        {"18", "블럭파워 20/20", "38,000", "LV.19(95%)", "LV.20(100%)", "f20", "f21", true,
         "보너스타임 20/20", "28,500", "2.9초", "3.0초", "LV.19", "LV.20"},
        {"19", "블럭파워 MAX", "LV.MAX", "", "LV.MAX", "", "f21", false, "보너스타임 MAX", "LV.MAX", "",
         "3초", "", "LV.MAX"},
        {"25", "블럭파워 MAX", "LV.MAX", "", "LV.MAX", "", "f21", false, "보너스타임 MAX", "LV.MAX", "",
         "3초", "", "LV.MAX"},
        {"x", "블럭파워 2/20", "2,000", "LV.1(5%)", "LV.2(10%)", "f02", "f03", true, "보너스타임 2/20",
         "1,500", "1.1초", "1.2초", "LV.1", "LV.2"},
    };
    UpgradeWin& win = upgrades();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        setCached(F::FIELD_lvflower, c.level);
        setCached(F::FIELD_lvtime, c.level);
        win.setLevelPower();
        win.setLevelBonusTime();
        EXPECT_EQ(win.power.header->text(), c.header);
        EXPECT_EQ(win.power.price->text(), c.price);
        EXPECT_EQ(win.power.nowLabel->text(), c.now);
        EXPECT_EQ(win.power.nextLabel->text(), c.next);
        EXPECT_EQ(win.power.nowFlower->visible(), !c.nowFlower.empty());
        if (!c.nowFlower.empty()) {
            EXPECT_EQ(win.power.nowFlower->textureName(), c.nowFlower);
        }
        EXPECT_EQ(win.power.nextFlower->textureName(), c.nextFlower);
        EXPECT_EQ(win.power.arrow->visible(), c.arrow);
        EXPECT_EQ(win.time.header->text(), c.timeHeader);
        EXPECT_EQ(win.time.price->text(), c.timePrice);
        EXPECT_EQ(win.time.nowSeconds->text(), c.nowSeconds);
        EXPECT_EQ(win.time.nextSeconds->text(), c.nextSeconds);
        EXPECT_EQ(win.time.nowLabel->text(), c.nowLabel);
        EXPECT_EQ(win.time.nextLabel->text(), c.nextLabel);
        EXPECT_EQ(win.time.arrow->visible(), c.arrow);
    }
    // At the top level the button does nothing.
    setCached(F::FIELD_lvflower, "19");
    win.setLevelPower();
    press(*win.power.button);
    EXPECT_FALSE(alert().isOpen());
}

// Buying steps: a confirmed step pays its coins, then stores the level; a step closed at the question
// changes nothing; too few coins lead to the coins tab with nothing written.
TEST_F(Items, UpgradesAreBoughtWithCoins) {
    playerInLobby("alice", {{"coin", "3500"}, {"lvflower", "0"}, {"lvtime", "0"}});
    toItemScreen();
    touchItems({0});  // a start item chosen: the upgrade is sold on the coins alone
    UpgradeWin& win = upgrades();
    press(*win.power.button);
    ASSERT_TRUE(alertShows(AlertPop::UPGRADEITEM));
    EXPECT_TRUE(alert().btClose->visible());
    pressOk();
    EXPECT_TRUE(alert().waiting());
    ASSERT_TRUE(alertOf(AlertPop::UPGRADED_ITEM));
    EXPECT_EQ(stored("coin"), "1500");
    EXPECT_EQ(stored("lvflower"), "1");
    EXPECT_EQ(win.power.header->text(), "블럭파워 3/20");
    EXPECT_EQ(win.power.price->text(), "4,000");
    EXPECT_EQ(events("UPGRADE_POWER"), std::vector<std::string>{"alice/1"});
    EXPECT_EQ(Config::_ins().gamePlayData->getItemUseEnable().remainCoin, 1000);  // the item still chosen
    h->screenshot(shotPath("items-upgraded.png"));
    pressClose();

    press(*win.time.button);  // 1,500 of 1,500: coins equal to the price
    ASSERT_TRUE(alertShows(AlertPop::UPGRADEITEM));
    pressClose();
    ASSERT_TRUE(serverIdle());
    EXPECT_EQ(stored("coin"), "1500");
    EXPECT_EQ(stored("lvtime"), "0");

    press(*win.power.button);  // 4,000 of 1,500
    ASSERT_TRUE(alertShows(AlertPop::LACKINGCOIN));
    EXPECT_EQ(alert().viewText->text(), AlertText::getInstance().getText(AlertPop::LACKINGCOIN));
    pressOk();
    EXPECT_EQ(Config::_ins().shopIndex, 1);
    ASSERT_TRUE(game().shopWindow->shown());
    closeShop();
    EXPECT_TRUE(items().shown());
    EXPECT_TRUE(win.time.button->hasOnTriggered());

    press(*win.time.button);
    pressOk();
    ASSERT_TRUE(alertOf(AlertPop::UPGRADED_ITEM));
    EXPECT_EQ(stored("coin"), "0");
    EXPECT_EQ(stored("lvtime"), "1");
    EXPECT_EQ(events("UPGRADE_BONUSTIME"), std::vector<std::string>{"alice/1"});
}

// A coins write that fails stores no level; a level write that fails gives the coins back. Either way
// the waiting box gives way to the server error and the row shows what the server holds.
TEST_F(Items, AFailedUpgradeLeavesTheServersLevelAndCoins) {
    playerInLobby("alice", {{"coin", "20000"}, {"lvflower", "4"}});
    toItemScreen();
    using gameserver::FailureKind;
    UpgradeWin& win = upgrades();

    server->injectFailure("updateQuery", {FailureKind::Fault});
    press(*win.power.button);
    pressOk();
    ASSERT_TRUE(alertOf(AlertPop::SERVERCONNECTERROR));
    ASSERT_TRUE(serverIdle());
    EXPECT_EQ(stored("coin"), "20000");
    EXPECT_EQ(stored("lvflower"), "4");
    EXPECT_EQ(cached(F::FIELD_coin), "20000");
    EXPECT_EQ(win.power.header->text(), "블럭파워 6/20");
    pressOk();

    // The first write goes through as it is; the second, the level, is refused.
    server->injectFailure("updateQuery", {FailureKind::Delay, 0});
    server->injectFailure("updateQuery", {FailureKind::Fault});
    press(*win.power.button);
    pressOk();
    ASSERT_TRUE(alertOf(AlertPop::SERVERCONNECTERROR));
    ASSERT_TRUE(serverIdle());
    EXPECT_EQ(stored("lvflower"), "4");
    EXPECT_EQ(stored("coin"), "20000");
    EXPECT_EQ(cached(F::FIELD_lvflower), "4");
    EXPECT_EQ(cached(F::FIELD_coin), "20000");
    EXPECT_TRUE(events("UPGRADE_POWER").empty());
}

}  // namespace

namespace {

class DailyBonus : public Items {
protected:
    // The flower that hides this kind at the opening under way.
    engine::Image& flowerOf(int kind) {
        const auto& order = DayWindow::giftData[static_cast<std::size_t>(day().giftResultIndex)];
        for (std::size_t i = 0; i < order.size(); ++i)
            if (order[i] == kind) return *day().flowers[i];
        return *day().flowers[0];
    }
    void openBonus() {
        toItemScreen();
        ASSERT_TRUE(Config::_ins().bonusGame);
        EXPECT_EQ(items().btStart->upTexture()->name(), "start_2");
        press(*items().btStart);
        ASSERT_TRUE(day().shown());
        EXPECT_FALSE(items().shown());
        h->advance(1300);  // slid in, the three flowers popped
    }
    void claim(int kind) {
        press(flowerOf(kind));
        h->advance(300);
        ASSERT_TRUE(day().btOk->visible());
        press(*day().btOk);
        ASSERT_TRUE(alert().isOpen());
    }
};

// The day's mission complete: Start opens the daily bonus, whose lives flower pays a diamond and two
// lives in the order of the claim; closing its message leads to the lobby, and the next Start begins a
// game.
TEST_F(DailyBonus, TheCompletedMissionIsClaimedWithAFlower) {
    const std::string d = std::to_string(today());
    playerInLobby("alice", {{"daycount", d + ":100:0"}, {"cash", "3"}, {"life", "5:0:0"}});
    openBonus();
    EXPECT_EQ(day().streakText->text(), "오늘은 연속 1일 째");
    h->screenshot(shotPath("daily-bonus.png"));
    claim(DayWindow::LIVES);
    EXPECT_EQ(day().resultTextField->text(), "축하합니다!\r다이아 1개 획득!!\r새싹 2개 획득!!");
    ASSERT_TRUE(alertOf("recievedDayEvent"));
    h->screenshot(shotPath("daily-bonus-claimed.png"));
    EXPECT_EQ(stored("day"), d + ":1");
    EXPECT_EQ(stored("cash"), "4");
    EXPECT_EQ(stored("add_cash"), "0:DAY-1");
    EXPECT_EQ(stored("life"), "7:0:0");
    EXPECT_EQ(stored("coin"), "3000");
    EXPECT_EQ(stored("daycount"), d + ":100:1");

    pressClose();
    EXPECT_TRUE(game().nowMain);
    h->advance(SETTLE_MS);
    EXPECT_FALSE(day().shown());
    EXPECT_TRUE(lobby().armed());
    EXPECT_EQ(lobby().remainEnergyTime->text(), "   +2");
    toItemScreen();
    EXPECT_FALSE(Config::_ins().bonusGame);
    EXPECT_EQ(items().btStart->upTexture()->name(), "start_1");
    press(*items().btStart);
    EXPECT_TRUE(game().helpWindow->shown());
}

// The claim writes one field after the other, each when the one before has answered: the day, the
// diamonds, their log, the lives or the coins of the flower, the mission's claimed flag.
TEST_F(DailyBonus, TheClaimWritesItsFieldsInOrder) {
    struct Case {
        int kind;
        std::vector<std::string> writes;
    };
    const std::vector<Case> cases = {
        {DayWindow::LIVES,
         {"updateDayEvent", "updateCash", "updateAddCash", "updateLife", "updateDayCountEvent"}},
        {DayWindow::GOLD,
         {"updateDayEvent", "updateCash", "updateAddCash", "updateCoin", "updateDayCountEvent"}},
        {DayWindow::DIAMONDS, {"updateDayEvent", "updateCash", "updateAddCash", "updateDayCountEvent"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        playerInLobby("claimer" + std::to_string(c.kind), {{"daycount", std::to_string(today()) + ":100:0"}});
        openBonus();
        ASSERT_TRUE(serverIdle());
        // The first write is held until it has been seen, so that it is still in flight when the claim has
        // been made.
        server->injectFailure("updateQuery", e2e::heldAnswer());
        claim(c.kind);
        std::vector<std::string> sent;
        ASSERT_TRUE(recordCommands(sent, [&] {
            if (!sent.empty()) server->releaseDelays();
            return alertShows("recievedDayEvent") && UserDB::getInstance().amf->stack.empty();
        }));
        EXPECT_EQ(sent, c.writes);
    }
}

// A streak of ten days pays the top tier and writes the streak reached; the mission opens the bonus
// without lives; the flowers take one pick, and none before it has popped.
TEST_F(DailyBonus, TheStreakSetsTheTierAndOnePickCounts) {
    const int d = today();
    playerInLobby("alice", {{"daycount", std::to_string(d) + ":130:0"},
                            {"day", std::to_string(d - 1) + ":9"},
                            {"life", "1:0:" + std::to_string(server->nowMs())}});
    EXPECT_EQ(Config::_ins().dayRelayCount, 10);
    toItemScreen();
    // The last life spent, as after a game whose result leads straight back here.
    setCached(F::FIELD_life, "0:0:" + std::to_string(static_cast<long long>(now())));
    press(*items().btStart);
    EXPECT_FALSE(alert().isOpen());  // no "lackinglife": the bonus comes first
    ASSERT_TRUE(day().shown());
    h->advance(450);  // slid in, the first flower only beginning to grow
    press(*day().flowers[2]);
    EXPECT_FALSE(day().picked());
    h->advance(900);
    EXPECT_EQ(day().streakText->text(), "오늘은 연속 10일 째");
    engine::Image& gold = flowerOf(DayWindow::GOLD);
    press(gold);
    for (const auto& flower : day().flowers)
        press(*flower);  // a second pick is no pick
    h->advance(300);
    EXPECT_EQ(day().resultKind, DayWindow::GOLD);
    EXPECT_EQ(day().resultTextField->text(), "축하합니다!\r다이아 2개 획득!!\r골드 5000개 획득!!");
    press(*day().btOk);
    ASSERT_TRUE(alertOf("recievedDayEvent"));
    EXPECT_EQ(stored("day"), std::to_string(d) + ":10");
    EXPECT_EQ(stored("cash"), "2");
    EXPECT_EQ(stored("add_cash"), "0:DAY-2");
    EXPECT_EQ(stored("coin"), "8000");
    EXPECT_EQ(stored("daycount"), std::to_string(d) + ":130:1");
    pressOk();
    EXPECT_TRUE(game().nowMain);
}

// A claim whose first write fails credits nothing: the server error leads to the lobby, and the bonus
// can be claimed again.
TEST_F(DailyBonus, AClaimThatFailsLeadsToTheLobbyWithNothingCredited) {
    const std::string d = std::to_string(today());
    playerInLobby("alice", {{"daycount", d + ":100:0"}, {"cash", "3"}});
    openBonus();
    server->injectFailure("updateQuery", {gameserver::FailureKind::Fault});
    claim(DayWindow::DIAMONDS);
    ASSERT_TRUE(alertOf(AlertPop::SERVERCONNECTERROR));
    EXPECT_FALSE(alert().btClose->visible());
    ASSERT_TRUE(serverIdle());
    EXPECT_EQ(stored("day"), "0");
    EXPECT_EQ(cached(F::FIELD_day), "0");
    EXPECT_EQ(stored("cash"), "3");
    pressOk();
    h->advance(SETTLE_MS);
    EXPECT_FALSE(day().shown());
    EXPECT_TRUE(lobby().armed());

    openBonus();
    claim(DayWindow::DIAMONDS);
    ASSERT_TRUE(alertOf("recievedDayEvent"));
    EXPECT_EQ(stored("cash"), "4");
    EXPECT_EQ(stored("life"), "5:0:0");
    EXPECT_EQ(stored("coin"), "3000");
    EXPECT_EQ(stored("daycount"), d + ":100:1");
}

}  // namespace
