// The item screen at the edges of its rules: a stored choice of another length, and the upgrade panel's
// buttons with the top bar after an upgrade.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "data/GamePlayData.h"
#include "tests/e2e/LobbyRun.h"
#include "tests/e2e/ResultRun.h"

namespace {

class ItemsEdge : public e2e::LobbyRun {
protected:
    std::string on() {
        std::string toggles;
        for (int v : items().selectedItemData)
            toggles += std::to_string(v);
        return toggles;
    }
};

// Each toggle takes its element of the stored choice, a missing element counting as off: [1,0,1] turns
// on the shields and the power. The art and the top bar's coins follow.
TEST_F(ItemsEdge, AStoredChoiceOfAnyLengthTurnsOnWhatItHolds) {
    playerInLobby("alice", {{"coin", "5000"}});
    struct Case {
        nlohmann::json stored;
        std::string on;
        std::string coinsLeft;
    };
    const std::vector<Case> cases = {
        {{1, 0, 1}, "1010000", "4,000"},
        {{0, 0, 0, 1}, "0001000", "4,500"},
        {{0, 0, 0, 0, 0, 0, 1, 1}, "0000001", "3,000"},  // an eighth element has no item
        {nlohmann::json::array(), "0000000", "5,000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.dump());
        store->set("userItem", c.stored);
        toItemScreen();
        EXPECT_EQ(on(), c.on);
        EXPECT_EQ(items().items[0]->textureName(), c.on[0] == '1' ? "map_item4" : "map_item4x");
        EXPECT_EQ(items().items[2]->textureName(), c.on[2] == '1' ? "power50" : "power50_off");
        EXPECT_EQ(e2e::digits(*game().topUI->coinNum), c.coinsLeft);
        press(*items().btClose);
        h->advance(SETTLE_MS);
        ASSERT_TRUE(lobby().armed());
    }
}

// The upgrade buttons stand at scale 0.7 and grow by 1.05 while pressed. After an upgrade the top bar
// shows the coins left after the upgrade and the start items still chosen.
TEST_F(ItemsEdge, AnUpgradeLeavesTheTopBarWithTheCoinsLeftAfterTheChosenItems) {
    playerInLobby("alice", {{"coin", "5000"}, {"lvflower", "0"}});
    toItemScreen();
    UpgradeWin& win = *items().upgradeWin;
    for (const auto* button : {win.power.button.get(), win.time.button.get()}) {
        EXPECT_DOUBLE_EQ(button->scaleX(), 0.7);
        EXPECT_DOUBLE_EQ(button->pressScale(), 1.05);
    }
    press(*items().items[0]);  // shields, 500 coins
    EXPECT_EQ(e2e::digits(*game().topUI->coinNum), "4,500");
    press(*win.power.button);
    pressOk();
    ASSERT_TRUE(alertOf(AlertPop::UPGRADED_ITEM));
    EXPECT_EQ(stored("coin"), "3000");
    EXPECT_EQ(e2e::digits(*game().topUI->coinNum), "2,500");
    h->step();
    h->screenshot(shotPath("items-upgrade-buttons.png"));
}

}  // namespace
