// An owned pet upgraded on the pet screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/LobbyRun.h"
#include "tests/e2e/ResultRun.h"

namespace {

class PetUpgrade : public e2e::LobbyRun {};

// The upgrade of an owned pet: its event at the touch, the level and then the coins stored, the alert
// of an upgrade, the next offer on the screen and the new balance on the top bar.
TEST_F(PetUpgrade, AnOwnedPetIsUpgradedForCoins) {
    playerInLobby("alice", {{"coin", "6000"}, {"pet", "1000000"}});
    toPetScreen();
    ASSERT_EQ(pets().buyLabel->textureName(), "upgradetext2");
    ASSERT_TRUE(serverIdle());
    // The first write is held until it has been seen, so that it is still in flight when the touch has ended.
    server->injectFailure("updateQuery", e2e::heldAnswer());
    press(*pets().buyButton);
    std::vector<std::string> sent;
    ASSERT_TRUE(recordCommands(sent, [&] {
        if (!sent.empty()) server->releaseDelays();
        return alertShows(AlertPop::UPGRADEDPET);
    }));
    EXPECT_EQ(sent, (std::vector<std::string>{"updatePet", "updateCoin"}));
    EXPECT_TRUE(alert().btOk->visible());
    EXPECT_FALSE(alert().btClose->visible());
    EXPECT_EQ(stored("pet"), "2000000");
    EXPECT_EQ(stored("coin"), "1000");
    std::vector<std::string> events;
    for (const auto& call : h->fakes().tracker->calls)
        if (call.kind == "event") events.push_back(call.args[0] + "/" + call.args[1] + "/" + call.args[2]);
    EXPECT_EQ(events, std::vector<std::string>{"UPGRADE_PET/Type1/alice"});
    EXPECT_EQ(pets().levelBadge->currentFrame(), 1);
    EXPECT_EQ(pets().buyLabel->textureName(), "upgradetext3");
    EXPECT_DOUBLE_EQ(pets().buyButton->alpha(), 1);
    EXPECT_EQ(e2e::digits(*game().topUI->coinNum), "1,000");
    pressOk();
}

}  // namespace
