#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/views/gameUI/CommaNumPinkUnit.h"
#include "data/GamePlayData.h"
#include "data/LevelXP.h"
#include "data/UserLocalDataManager.h"
#include "tests/e2e/LobbyRun.h"

namespace {

using F = FieldData;

class Pets : public e2e::LobbyRun {
protected:
    static constexpr const char* LEVEL_5_XP = "100";

    // The pet screen showing pet i for a stored level and pet field, as a new reading finds them.
    void show(int index, const std::string& xp, const std::string& owned) {
        setCached(F::FIELD_xp, xp);
        setCached(F::FIELD_pet, owned);
        Config::_ins().levelRef->level = 0;  // read from the experience again
        press(*pets().petButtons[static_cast<std::size_t>(index)]);
    }
    std::vector<std::string> events() {
        std::vector<std::string> found;
        for (const auto& call : h->fakes().tracker->calls)
            if (call.kind == "event") found.push_back(call.args[0] + "/" + call.args[1] + "/" + call.args[2]);
        return found;
    }
    long long price() {
        // The digits drawn, read back from the glyphs' names ("numPink_0001.png" is 1, "..0010" is 0).
        std::string digits;
        for (const auto& slot : pets().price->numViews()) {
            if (!slot->visible()) continue;
            const std::string name = slot->textureName();
            const int n = std::stoi(name.substr(name.find('_') + 1, 4));
            if (n <= 10) digits += std::to_string(n % 10);
        }
        return digits.empty() ? -1 : std::stoll(digits);
    }
};

// The seven offers by the player's level and the stored pets: the price and what it is paid in, the
// label of the button and where it stands, OK, the badge, the previews, the description and the lines
// of blocks each weapon needs.
TEST_F(Pets, EachPetShowsItsOffer) {
    playerInLobby("alice");
    toPetScreen();
    EXPECT_EQ(pets().selectedIndex, 0);  // no pet stored yet
    struct Case {
        int pet;
        std::string xp, owned;
        long long price;
        std::string currency, label;
        bool ok, badge;
        int badgeFrame;
        std::string info, now, next;
        std::vector<std::string> weapons;
    };
    const std::vector<std::string> petZero = {"v_item1_3", "v_item2_1", "v_item3_1", "v_item4_1",
                                              "v_item5_1_dark"};
    const std::vector<std::string> petOne = {"v_item1_3", "v_item2_3", "v_item3_2", "v_item4_2", "v_item5_1"};
    const Case cases[] = {
        {1, "25", "1000000", 30, "dia50", "buytext", false, false, 0, "5Level 부터 코인 구입",
         "LV.1\t\t 44\t      44\t52\t      52\t56", "", petOne},
        {1, LEVEL_5_XP, "1000000", 30000, "mcoinMov2", "buytext", false, false, 0, "밸런스가 좋은 기본 펫",
         "LV.1\t\t 44\t      44\t52\t      52\t56", "", petOne},
        {0, "0", "0000000", 1000, "mcoinMov2", "buytext", false, false, 0, "파워가 강한 기본 펫",
         "LV.1\t\t 44\t      44\t54\t      54", "", petZero},
        {1, "0", "1100000", 5000, "mcoinMov2", "upgradetext2", true, true, 0, "밸런스가 좋은 기본 펫",
         "LV.1\t\t 44\t      44\t52\t      52\t56", "LV.2\t\t 40\t      40\t48\t      48\t52", petOne},
        {1, "0", "1400000", 40000, "mcoinMov2", "upgradetext5", true, true, 3, "밸런스가 좋은 기본 펫",
         "LV.4\t\t 32\t      32\t40\t      40\t44", "LV.5\t\t 28\t      28\t36\t      36\t40", petOne},
        {1, "0", "1500000", -1, "", "", true, true, 4, "밸런스가 좋은 기본 펫",
         "LV.5\t\t 28\t      28\t36\t      36\t40", "", petOne},
        {6, "25", "1000000", 120, "dia50", "buytext", false, false, 0, "30Level 부터 코인 구입", "", "", {}},
    };
    viewSelectMonster& screen = pets();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pet) + " " + c.owned + " xp " + c.xp);
        show(c.pet, c.xp, c.owned);
        EXPECT_EQ(screen.selectedIndex, c.pet);
        const bool offer = c.price >= 0;
        EXPECT_EQ(screen.buyButton->visible(), offer);
        if (offer) {
            EXPECT_EQ(price(), c.price);
            EXPECT_EQ(screen.currency->textureName(), c.currency);
            EXPECT_EQ(screen.buyLabel->textureName(), c.label);
            EXPECT_EQ(screen.pending->useCash, c.currency == "dia50");
            EXPECT_EQ(screen.pending->nextGrade, c.badge ? c.badgeFrame + 2 : 1);
            // Over the picture for a purchase, beside the badge for an upgrade.
            EXPECT_EQ(screen.buyButton->y() < 100, c.badge);
        }
        EXPECT_EQ(screen.btOk->enabled(), c.ok);
        EXPECT_DOUBLE_EQ(screen.btOk->alpha(), c.ok ? 1 : 0.4);
        EXPECT_EQ(screen.levelBadge->visible(), c.badge);
        if (c.badge) {
            EXPECT_EQ(screen.levelBadge->currentFrame(), c.badgeFrame);
        }
        EXPECT_EQ(screen.previewMiddle->visible(), !c.ok);
        EXPECT_EQ(screen.infoText->text(), c.info);
        if (!c.now.empty()) {
            EXPECT_EQ(screen.nowLevelText->text(), c.now);
        }
        EXPECT_EQ(screen.nextLevelText->text(), c.next);
        for (std::size_t k = 0; k < c.weapons.size(); ++k)
            EXPECT_EQ(screen.weapons[k]->textureName(), c.weapons[k]) << k;
        EXPECT_EQ(screen.petIcon->textureName(), "magicMon000" + std::to_string(c.pet + 1));
        EXPECT_EQ(screen.petButtons[static_cast<std::size_t>(c.pet)]->textureName(),
                  "monselbt000" + std::to_string(c.pet + 1) + ".png");
    }
    show(1, "25", "1000000");
    h->screenshot(shotPath("pets.png"));
}

}  // namespace

namespace {

// The main road: from the lobby to the pet screen, a pet bought for coins at its unlock level, chosen
// with OK, back on the item screen with it, and on to the game.
TEST_F(Pets, APetIsBoughtChosenAndTakenIntoTheGame) {
    playerInLobby("alice", {{"coin", "40000"}, {"xp", LEVEL_5_XP}});
    toPetScreen();
    press(*pets().petButtons[1]);
    EXPECT_EQ(price(), 30000);
    EXPECT_FALSE(pets().btOk->enabled());
    press(*pets().buyButton);
    EXPECT_TRUE(alert().waiting() || alertShows(AlertPop::WAITING));
    EXPECT_EQ(events(), std::vector<std::string>{"BUY_PET/Type2/alice"});  // sent at the touch
    EXPECT_DOUBLE_EQ(pets().buyButton->alpha(), 0.25);
    ASSERT_TRUE(alertOf(AlertPop::BUYPET));
    EXPECT_FALSE(alert().btClose->visible());
    EXPECT_EQ(stored("pet"), "1100000");
    EXPECT_EQ(stored("coin"), "10000");
    EXPECT_TRUE(pets().btOk->enabled());
    EXPECT_TRUE(pets().levelBadge->visible());
    EXPECT_EQ(pets().levelBadge->currentFrame(), 0);
    EXPECT_EQ(pets().buyLabel->textureName(), "upgradetext2");
    EXPECT_EQ(price(), 5000);
    EXPECT_DOUBLE_EQ(pets().buyButton->alpha(), 1);
    pressOk();
    h->screenshot(shotPath("pets-bought.png"));

    press(*pets().btOk);
    EXPECT_EQ(Config::_ins().monsterIndex, 1);
    EXPECT_EQ(Config::_ins().localDB->getUserPetIndex(), 1);
    h->advance(SETTLE_MS);
    EXPECT_FALSE(pets().shown());
    ASSERT_TRUE(items().shown());
    EXPECT_EQ(items().btPet->upTexture()->name(), "magicMon0002");
    EXPECT_EQ(items().petLevel->text(), "LV.1");
    EXPECT_EQ(Config::_ins().gamePlayData->nowMonsterData().name, "라이울");
    press(*items().btStart);
    ASSERT_TRUE(game().helpWindow->shown());
    h->advance(400);  // the tutorial has dropped in
    tapButton("tutorial", game().helpWindow->btClose);
    EXPECT_TRUE(onScreen(*game().gameLayer));
    EXPECT_EQ(Config::_ins().monsterIndex, 1);
}

// Close always leads to the lobby, never to the item screen.
TEST_F(Pets, CloseLeadsToTheLobby) {
    playerInLobby("alice");
    toPetScreen();
    press(*pets().btClose);
    EXPECT_TRUE(game().nowMain);
    h->advance(SETTLE_MS);
    EXPECT_FALSE(pets().shown());
    EXPECT_FALSE(items().shown());
    EXPECT_TRUE(lobby().armed());
}

// Too few coins for an upgrade or too few diamonds for a pet: nothing is written, and OK opens the shop
// on the coins tab (the screen then shows pet 0) or on the diamonds tab, over the pet screen, which
// stays as it was when the shop closes; diamonds from the shop then buy the pet.
TEST_F(Pets, ShortfallsLeadToTheShopOverThePetScreen) {
    playerInLobby("alice", {{"coin", "1000"}, {"cash", "45"}, {"pet", "1100000"}});
    toPetScreen();
    press(*pets().petButtons[1]);
    press(*pets().buyButton);
    ASSERT_TRUE(alertShows(AlertPop::LACKINGCOIN));
    EXPECT_EQ(alert().viewText->text(), AlertText::getInstance().getText(AlertPop::LACKINGCOIN));
    pressOk();
    EXPECT_EQ(Config::_ins().shopIndex, 1);
    ASSERT_TRUE(game().shopWindow->shown());
    EXPECT_EQ(pets().selectedIndex, 0);
    EXPECT_TRUE(pets().shown());
    closeShop();
    EXPECT_TRUE(pets().shown());
    EXPECT_FALSE(game().nowMain);

    press(*pets().petButtons[2]);  // 50 diamonds below its unlock level, 45 held
    press(*pets().buyButton);
    ASSERT_TRUE(alertShows(AlertPop::LACKINGCASH));
    pressOk();
    EXPECT_EQ(Config::_ins().shopIndex, 0);
    ASSERT_TRUE(game().shopWindow->shown());
    EXPECT_EQ(pets().selectedIndex, 2);
    ASSERT_TRUE(serverIdle());
    EXPECT_EQ(stored("pet"), "1100000");
    EXPECT_EQ(stored("coin"), "1000");
    EXPECT_EQ(stored("cash"), "45");
    // Ten diamonds from the shop's diamond tab.
    ASSERT_TRUE(buyInShop(0, 0, AlertPop::BUYITEM_SUCCESS));
    closeShop();
    press(*pets().buyButton);
    ASSERT_TRUE(alertOf(AlertPop::BUYPET));
    EXPECT_EQ(stored("pet"), "1110000");
    EXPECT_EQ(stored("cash"), "5");
}

// A purchase the server refuses: the server error takes the waiting box's place, the pet reads as the
// server has it and the offer can be taken again.
TEST_F(Pets, AFailedPurchaseLeavesTheOfferStanding) {
    playerInLobby("alice", {{"coin", "40000"}, {"xp", LEVEL_5_XP}});
    toPetScreen();
    press(*pets().petButtons[1]);
    server->injectFailure("updateQuery", {gameserver::FailureKind::Fault});
    press(*pets().buyButton);
    ASSERT_TRUE(alertOf(AlertPop::SERVERCONNECTERROR));
    EXPECT_FALSE(alert().waiting());
    ASSERT_TRUE(serverIdle());
    EXPECT_EQ(stored("pet"), "1000000");
    EXPECT_EQ(cached(F::FIELD_pet), "1000000");
    EXPECT_EQ(stored("coin"), "40000");
    EXPECT_DOUBLE_EQ(pets().buyButton->alpha(), 1);
    EXPECT_FALSE(pets().btOk->enabled());
    pressOk();
    press(*pets().buyButton);
    ASSERT_TRUE(alertOf(AlertPop::BUYPET));
    EXPECT_EQ(stored("pet"), "1100000");
}

// OK with start items that cost more than the coins: the missing amount before the question, no pet
// stored; its OK opens the coins tab and shows pet 0.
TEST_F(Pets, OkWithTooFewCoinsForTheStartItems) {
    playerInLobby("alice", {{"coin", "1500"}, {"pet", "1100000"}});
    toItemScreen();
    press(*items().items[SelectMapView::PACK]);
    press(*items().btPet);
    h->advance(SETTLE_MS);
    press(*pets().petButtons[1]);
    press(*pets().btOk);
    ASSERT_TRUE(alertShows(AlertPop::LACKINGCOIN));
    EXPECT_EQ(alert().viewText->text(), "500 " + AlertText::getInstance().getText(AlertPop::LACKINGCOIN));
    EXPECT_EQ(Config::_ins().localDB->getUserPetIndex(), -1);
    pressOk();
    EXPECT_EQ(Config::_ins().shopIndex, 1);
    EXPECT_TRUE(game().shopWindow->shown());
    EXPECT_EQ(pets().selectedIndex, 0);
    EXPECT_TRUE(pets().shown());
}

// The pet screen opened again before its slide-out after OK has ended (the item screen's pet button,
// which is what it does): the old slide's end does not take the new showing away.
TEST_F(Pets, OpenedAgainDuringItsSlideOutThePetScreenStays) {
    playerInLobby("alice");
    toPetScreen();
    press(*pets().btOk);
    h->advance(100);
    ASSERT_TRUE(items().shown());
    items().endEvent();
    game().viewSelectPet();
    h->advance(1000);
    EXPECT_TRUE(pets().shown());
    EXPECT_DOUBLE_EQ(pets().x(), 0);
    EXPECT_TRUE(pets().btOk->enabled());
    EXPECT_TRUE(pets().btOk->hasOnTriggered());
    press(*pets().petButtons[3]);
    EXPECT_EQ(pets().selectedIndex, 3);
}

}  // namespace
