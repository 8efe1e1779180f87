#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DataDB/LM_UserDB.h"
#include "data/GameTimeManger.h"
#include "pages/shop/ShopCell.h"
#include "pages/shop/ShopLM.h"
#include "tests/e2e/ResultRun.h"
#include "tests/e2e/SocialRun.h"

namespace {

using gameserver::Failure;
using gameserver::FailureKind;

const std::vector<std::string> TAB_CODES = {"CASH", "COIN", "LIFE"};

class Shop : public e2e::SocialRun {
protected:
    ShopLM& shop() { return *game().shopWindow; }
    ShopCell& tab(int k) { return *shop().tabs()[static_cast<std::size_t>(k)]; }
    bool shopShown() { return shop().visible() && shop().parent() && shop().y() == 0; }
    // As an opener does: the tab first, then the window, which has dropped in once this returns.
    void openShop(int k) {
        Config::_ins().shopIndex = k;
        shop().startEvent();
        h->advance(400);
    }
    void pickPack(int k, int pack) { h->tap(*tab(k).packButtons()[static_cast<std::size_t>(pack)]); }
    // Picks the pack, confirms it and waits for the purchase's last alert.
    ::testing::AssertionResult buy(int k, int pack, const std::string& resultKind) {
        pickPack(k, pack);
        if (!alertShows(AlertPop::BUYITEM, true, true))
            return ::testing::AssertionFailure() << "no confirmation";
        pressOk();
        return answeredWith(resultKind, true, true);
    }
    double stored(const std::string& key) { return std::stod(server.stored("alice", key)); }
    double storedLives() { return std::stod(server.stored("alice", "life")); }
    // Every field a purchase touches, as the server holds it and as the game's cache holds it.
    void expectCacheAsServer() {
        for (const char* key : {"cash", "coin", "life", "buy_items", "add_cash"})
            EXPECT_EQ(cached(key), server.stored("alice", key)) << key;
    }
};

// Opened on each tab: that tab alone is started and sends one SHOP_OPEN, its title shows the selected
// picture, the others the unselected one, and the info line is the tab's.
TEST_F(Shop, EachOpeningShowsTheTabOfShopIndex) {
    logIn("alice", {{"cash", "30"}, {"coin", "5000"}});
    const std::vector<std::string> info = {"데일리 보너스로 다이아 무료 충전",
                                           "추천인 입력 받으면 10,000 코인 무료 충전",
                                           "친구에게 무료 새싹 선물 가능!"};
    const std::vector<std::string> selected = {"titleDia", "titleCoin", "titleEnergy"};
    const std::vector<std::string> shots = {"shop-diamonds.png", "shop-coins.png", "shop-lives.png"};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        events().clear();
        openShop(k);
        ASSERT_TRUE(shopShown());
        EXPECT_EQ(shop().shownTab(), k);
        for (int other = 0; other < 3; ++other) {
            EXPECT_EQ(tab(other).started(), other == k);
            EXPECT_EQ(tab(other).boxes()[0]->visible(), other == k);
            const std::string picture = selected[static_cast<std::size_t>(other)] + (other == k ? "" : "1");
            EXPECT_EQ(shop().tabTitles()[static_cast<std::size_t>(other)]->textureName(), picture);
        }
        EXPECT_EQ(shop().infoText->text(), info[static_cast<std::size_t>(k)]);
        EXPECT_EQ(eventLines(),
                  std::vector<std::string>{"SHOP_OPEN " + TAB_CODES[static_cast<std::size_t>(k)] + " alice"});
        h->screenshot(shotPath(shots[static_cast<std::size_t>(k)]));
        h->tap(*shop().closeBt);
        h->advance(400);
        EXPECT_FALSE(shop().parent());
        EXPECT_FALSE(tab(k).started());
    }
}

// The titles switch the tabs; the title of the tab shown starts it again. Opened from the bottom menu
// after another opener set a tab, the shop still shows the diamonds; its close brings the bar and the
// lobby back.
TEST_F(Shop, TitlesSwitchTabsAndTheBottomMenuOpensTheDiamonds) {
    logIn("alice", {{"cash", "30"}});
    openShop(2);
    events().clear();
    h->tap(*shop().tabTitles()[1]);
    EXPECT_EQ(shop().shownTab(), 1);
    EXPECT_TRUE(tab(1).started());
    EXPECT_FALSE(tab(2).started());
    h->tap(*shop().tabTitles()[1]);
    EXPECT_EQ(eventLines(), (std::vector<std::string>{"SHOP_OPEN COIN alice", "SHOP_OPEN COIN alice"}));
    EXPECT_EQ(Config::_ins().shopIndex, 2);  // switching inside the window leaves it
    h->tap(*shop().closeBt);
    h->advance(400);
    ASSERT_TRUE(game().subUI->added);
    ASSERT_TRUE(game().mainPage->shown());

    h->tap(*game().subUI->btRef[GameSubUI::SHOP]);
    EXPECT_FALSE(game().subUI->added);
    EXPECT_FALSE(game().mainPage->shown());
    h->advance(400);
    EXPECT_TRUE(shopShown());
    EXPECT_EQ(shop().shownTab(), 0);
    EXPECT_EQ(shop().infoText->text(), "데일리 보너스로 다이아 무료 충전");
    h->tap(*shop().closeBt);
    EXPECT_TRUE(game().subUI->added);  // the close callback runs before the slide out
    EXPECT_TRUE(game().mainPage->shown());
    h->advance(400);
    EXPECT_FALSE(shop().parent());
}

// Opened over another screen (the item screen's alerts, the pet screen, the time-over window), the shop
// leaves the bottom menu alone, redraws no lobby, and its close brings nothing back.
TEST_F(Shop, OverAnotherScreenTheCloseRestoresNothing) {
    logIn("alice", {{"cash", "30"}, {"coin", "500"}});
    h->advance(700);  // the lobby has slid in and takes presses
    tapButton("lobby", game().mainPage->btStart);
    h->advance(1400);  // the lobby slides out, the item screen in
    ASSERT_FALSE(game().nowMain);
    ASSERT_TRUE(game().selectMap->shown());
    openShop(2);
    EXPECT_TRUE(shopShown());
    ASSERT_TRUE(buy(2, 0, AlertPop::BUYED_ITEM));
    EXPECT_EQ(lobby->lifeRedraws, 0);
    pressOk();
    h->tap(*shop().tabTitles()[1]);
    ASSERT_TRUE(buy(1, 0, AlertPop::BUYED_ITEM));
    ASSERT_TRUE(settled());
    EXPECT_EQ(topBar.shown.back(), "10/10500");  // the top bar redraws the new balances
    pressOk();
    h->tap(*shop().closeBt);
    h->advance(400);
    EXPECT_TRUE(game().selectMap->shown());
    EXPECT_FALSE(game().mainPage->shown());
    EXPECT_FALSE(game().subUI->added);
}

// Every pack: its price, its credit, its log entry and its analytics label, on the server and in the
// cache. The 450-diamond pack credits 450.
TEST_F(Shop, TheFourteenPacks) {
    logIn("alice",
          {{"cash", "600"}, {"coin", "5000"}, {"life", "5:0:0"}, {"buy_items", "0"}, {"add_cash", "0"}});
    struct Pack {
        int tab, pack;
        double price, coins, lives, diamonds;
        std::string log, event;
    };
    const std::vector<Pack> packs = {
        {2, 0, 10, 0, 10, 0, "BL-energy10", "BUY_LIFE alice energy10"},
        {2, 1, 20, 0, 20, 0, "BL-energy20", "BUY_LIFE alice energy20"},
        {2, 2, 30, 0, 30, 0, "BL-energy30", "BUY_LIFE alice energy30"},
        {2, 3, 50, 0, 100, 0, "BL-energy100", "BUY_LIFE alice energy100"},
        {2, 4, 100, 0, 999, 0, "BL-energy999", "BUY_LIFE alice energy999"},
        {1, 0, 10, 10000, 0, 0, "BC-10000", "BUY_COIN alice 10000"},
        {1, 1, 20, 22000, 0, 0, "BC-22000", "BUY_COIN alice 22000"},
        {1, 2, 50, 60000, 0, 0, "BC-60000", "BUY_COIN alice 60000"},
        {1, 3, 100, 130000, 0, 0, "BC-130000", "BUY_COIN alice 130000"},
        {1, 4, 150, 210000, 0, 0, "BC-210000", "BUY_COIN alice 210000"},
        {0, 0, 0, 0, 0, 10, "ShopAdd-10", "BUY_CASH alice 10"},
        {0, 1, 0, 0, 0, 110, "ShopAdd-110", "BUY_CASH alice 110"},
        {0, 2, 0, 0, 0, 250, "ShopAdd-250", "BUY_CASH alice 250"},
        {0, 3, 0, 0, 0, 450, "ShopAdd-450", "BUY_CASH alice 450"},
    };
    for (const Pack& p : packs) {
        SCOPED_TRACE(p.log);
        openShop(p.tab);
        const double cash = stored("cash"), coin = stored("coin"), lives = storedLives();
        const std::string bought = server.stored("alice", "buy_items"),
                          credits = server.stored("alice", "add_cash");
        events().clear();
        ASSERT_TRUE(buy(p.tab, p.pack, p.tab == 0 ? AlertPop::BUYITEM_SUCCESS : AlertPop::BUYED_ITEM));
        ASSERT_TRUE(settled());
        EXPECT_EQ(stored("cash"), cash - p.price + p.diamonds);
        EXPECT_EQ(stored("coin"), coin + p.coins);
        EXPECT_EQ(storedLives(), lives + p.lives);
        const bool purchase = p.tab != 0;
        EXPECT_EQ(server.stored("alice", "buy_items"), purchase ? bought + ":" + p.log : bought);
        EXPECT_EQ(server.stored("alice", "add_cash"), purchase ? credits : credits + ":" + p.log);
        EXPECT_EQ(eventLines("BUY_" + std::string(p.tab == 0   ? "CASH"
                                                  : p.tab == 1 ? "COIN"
                                                               : "LIFE")),
                  std::vector<std::string>{p.event});
        expectCacheAsServer();
        pressOk();
        h->tap(*shop().closeBt);
        h->advance(400);
    }
    EXPECT_EQ(server.stored("alice", "life"), "1164:0:0");  // no cap on bought lives
    h->screenshot(shotPath("shop-bought.png"));
}

// Each tab's purchase redraws the top bar with the balances it leaves: the diamonds spent on lives and
// on coins, the coins bought, the diamonds credited.
TEST_F(Shop, EachPurchaseRedrawsTheTopBar) {
    logIn("alice", {{"cash", "200"}, {"coin", "0"}, {"life", "5:0:0"}});
    struct Step {
        int tab, pack;
        std::string result, shown, diamonds, coins;
    };
    const std::vector<Step> steps = {{2, 0, AlertPop::BUYED_ITEM, "190/0", "190", "0"},
                                     {1, 0, AlertPop::BUYED_ITEM, "180/10000", "180", "10,000"},
                                     {0, 0, AlertPop::BUYITEM_SUCCESS, "190/10000", "190", "10,000"}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.tab);
        openShop(s.tab);
        const std::size_t redraws = topBar.shown.size();
        ASSERT_TRUE(buy(s.tab, s.pack, s.result));
        ASSERT_EQ(topBar.shown.size(), redraws + 1);
        EXPECT_EQ(topBar.shown.back(), s.shown);
        EXPECT_EQ(e2e::digits(*game().topUI->diaNum), s.diamonds);
        EXPECT_EQ(e2e::digits(*game().topUI->coinNum), s.coins);
        pressOk();
        h->tap(*shop().closeBt);
        h->advance(400);
    }
}

// Under the tab titles, the diamond tab's tax note lies inside the frame's inner panel, and the info
// line above them has its shadow.
TEST_F(Shop, TheTaxNoteLiesInsideTheFrame) {
    logIn("alice", {{"cash", "30"}});
    openShop(0);
    const auto note = shop().win->getChildByName("shopVATinclude.png");
    ASSERT_TRUE(note);
    EXPECT_TRUE(note->visible());
    const engine::Image& title = *shop().tabTitles()[0];
    EXPECT_GE(note->y(), title.y() + title.height());
    const double innerBottom = ShopLM::HT - 30 * 0.68;  // the wood frame's border, at the window's scale
    EXPECT_LE(note->y() + note->height(), innerBottom);
    EXPECT_LE(title.y() + title.height(), innerBottom);
    EXPECT_EQ(shop().infoText->filters(), Config::getBitmapFilter(1));
    h->tap(*shop().tabTitles()[1]);
    EXPECT_FALSE(note->visible());
}

// The edges of the balance check and of the confirmation.
TEST_F(Shop, TheBalanceDecidesAndTheConfirmationCanBeClosed) {
    // The lives' regeneration period under way, so the lobby credits none of its own.
    logIn("alice", {{"cash", "9"}, {"life", "2:0:" + std::to_string(server->nowMs())}});
    openShop(2);
    events().clear();
    // One diamond short: "lackingCash", whose close leaves the life tab as it was.
    pickPack(2, 0);
    EXPECT_TRUE(alertShows(AlertPop::LACKINGCASH, true, true));
    pressClose();
    EXPECT_EQ(shop().shownTab(), 2);
    pickPack(2, 0);
    pressOk();  // its OK shows the diamonds
    EXPECT_EQ(shop().shownTab(), 0);
    EXPECT_EQ(shop().infoText->text(), "데일리 보너스로 다이아 무료 충전");
    EXPECT_EQ(Config::_ins().shopIndex, 2);
    EXPECT_EQ(eventLines(), std::vector<std::string>{"SHOP_OPEN CASH alice"});

    // Closing the confirmation spends and sends nothing.
    events().clear();
    pickPack(0, 1);
    ASSERT_TRUE(alertShows(AlertPop::BUYITEM, true, true));
    pressClose();
    h->step(5);
    EXPECT_FALSE(alert().isOpen());
    EXPECT_TRUE(calls->empty());
    EXPECT_TRUE(events().empty());

    // A touch on a box outside its strip, or on an empty slot, does nothing.
    h->tap(*tab(0).boxes()[0]);
    h->tap(*tab(0).boxes()[4]);
    h->tap(*tab(0).boxes()[5]);
    EXPECT_FALSE(alert().isOpen());

    // Exactly the price: the balance becomes 0.
    ASSERT_TRUE(server->setField("alice", "cash", "10"));
    setCached("cash", "10");
    h->tap(*shop().tabTitles()[2]);
    ASSERT_TRUE(buy(2, 0, AlertPop::BUYED_ITEM));
    ASSERT_TRUE(settled());
    EXPECT_EQ(server.stored("alice", "cash"), "0");
    EXPECT_EQ(server.stored("alice", "life"), "12:0:0");
    EXPECT_EQ(calls->front(), "updateQuery updateCash 0");
}

// When the cached balance falls between the confirmation and its OK, the spend is refused and nothing
// is written.
TEST_F(Shop, ABalanceThatFellBeforeOkIsRefused) {
    logIn("alice", {{"cash", "30"}, {"coin", "100"}});
    openShop(1);
    pickPack(1, 1);
    ASSERT_TRUE(alertShows(AlertPop::BUYITEM, true, true));
    setCached("cash", "5");
    pressOk();
    EXPECT_TRUE(answeredWith(AlertPop::SERVERBUYERROR, true, true));
    h->step(20);
    EXPECT_TRUE(calls->empty());
    EXPECT_EQ(server.stored("alice", "coin"), "100");
}

// A failed write ends every purchase in "serverBuyError" in place of the waiting box: what the purchase
// wrote is given back (the diamonds paid, and goods lost on their way, which the server may have stored),
// nothing is logged or reported, and the cache shows what the server holds.
TEST_F(Shop, AFailedWriteEndsThePurchase) {
    logIn("alice", {{"cash", "500"},
                    {"coin", "100"},
                    {"life", "1:0:" + std::to_string(server->nowMs())},
                    {"buy_items", "0"},
                    {"add_cash", "0"}});
    struct Case {
        std::string name;
        int tab, pack;
        std::vector<Failure> writes;  // what the purchase's writes meet, in order
        int givenBack;                // the writes that give back what it wrote
    };
    const Failure ok{FailureKind::Delay, 0};
    const std::vector<Case> cases = {
        {"the spend fails", 2, 0, {{FailureKind::Fault}}, 0},
        {"the lives are not stored", 2, 1, {ok, {FailureKind::Http500}}, 2},
        {"the coins are refused", 1, 0, {ok, {FailureKind::Fault}}, 1},
        {"the connection drops on the coins", 1, 1, {ok, {FailureKind::Drop}}, 2},
        {"the diamonds are not stored", 0, 1, {{FailureKind::Drop}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openShop(c.tab);
        const double cash = stored("cash");
        const std::string coin = server.stored("alice", "coin"), life = server.stored("alice", "life");
        const std::string bought = server.stored("alice", "buy_items"),
                          credits = server.stored("alice", "add_cash");
        for (const Failure& f : c.writes)
            server->injectFailure("updateQuery", f);
        events().clear();
        calls->clear();
        ASSERT_TRUE(buy(c.tab, c.pack, AlertPop::SERVERBUYERROR));
        ASSERT_TRUE(settled());
        // What a write lost in transport had paid or credited goes back at the next contact.
        h->advance(AmfManager::RETRY_MS);
        ASSERT_TRUE(settled());
        EXPECT_EQ(calls->size(), c.writes.size() + static_cast<std::size_t>(c.givenBack));
        EXPECT_EQ(stored("cash"), cash);
        EXPECT_EQ(server.stored("alice", "coin"), coin);
        EXPECT_EQ(server.stored("alice", "life"), life);
        EXPECT_EQ(server.stored("alice", "buy_items"), bought);
        EXPECT_EQ(server.stored("alice", "add_cash"), credits);
        EXPECT_TRUE(eventLines("BUY_CASH").empty() && eventLines("BUY_COIN").empty() &&
                    eventLines("BUY_LIFE").empty());
        expectCacheAsServer();
        pressOk();
        h->tap(*shop().closeBt);
        h->advance(400);
    }
}

// The lives button of the lobby opens the lives tab over the lobby, which stays under the shop; the
// bottom menu slides away. A regeneration of the lobby's countdown that falls in the middle of the
// purchase does not take the purchase's answer. The close brings the bar and the lobby back.
TEST_F(Shop, LivesBoughtOverTheLobbyWhileItsCountdownRuns) {
    logIn("alice", {{"cash", "30"}, {"life", "0:0:" + std::to_string(server->nowMs())}});
    ASSERT_TRUE(game().subUI->added);
    // The lobby's lives button.
    openShop(2);
    EXPECT_TRUE(shopShown());
    EXPECT_TRUE(game().mainPage->shown());
    EXPECT_FALSE(game().subUI->added);
    EXPECT_EQ(eventLines(), std::vector<std::string>{"SHOP_OPEN LIFE alice"});

    server->injectFailure("updateQuery", e2e::heldAnswer());
    pickPack(2, 0);
    pressOk();
    // The lobby's countdown credits a regenerated life while the spend is on its way.
    std::vector<bool> regenerated;
    LM_UserDB::getInstance().timeAddLife(1, [&](bool ok) { regenerated.push_back(ok); });
    server->releaseDelays();
    EXPECT_TRUE(answeredWith(AlertPop::BUYED_ITEM, true, true));
    ASSERT_TRUE(settled());
    EXPECT_EQ(regenerated, std::vector<bool>{true});
    EXPECT_EQ(server.stored("alice", "cash"), "20");
    EXPECT_EQ(server.stored("alice", "life").substr(0, 3), "11:");
    EXPECT_EQ(cached("life"), server.stored("alice", "life"));
    EXPECT_EQ(eventLines("BUY_LIFE"), std::vector<std::string>{"BUY_LIFE alice energy10"});
    EXPECT_EQ(server.stored("alice", "buy_items"), "0:BL-energy10");
    EXPECT_EQ(lobby->lifeRedraws, 1);  // the lives under the shop show the pack
    ASSERT_FALSE(topBar.shown.empty());
    EXPECT_EQ(topBar.shown.back().substr(0, 3), "20/");

    pressOk();
    h->tap(*shop().closeBt);
    h->advance(400);
    EXPECT_TRUE(game().subUI->added);
    EXPECT_TRUE(game().mainPage->shown());
    EXPECT_FALSE(shop().parent());
}

// On a tall phone the shop waits and leaves entirely above the stage.
TEST_F(Shop, ATallStageNeverShowsTheShopWhileItIsAway) {
    logIn("alice", {{"cash", "30"}}, 540, 1170);
    ASSERT_NEAR(Config::mStageHeight, 1040, 1e-9);
    Config::_ins().shopIndex = 0;
    shop().startEvent();
    EXPECT_LE(shop().y() + shop().win->y() + ShopLM::HT, 0);
    h->advance(400);
    EXPECT_TRUE(shopShown());
    EXPECT_EQ(shop().win->y(), 200);  // centred: (1040 - 640) / 2
    h->tap(*shop().closeBt);
    h->advance(299);
    EXPECT_LT(shop().y(), 0);
    h->advance(1);
    EXPECT_FALSE(shop().parent());
}

// The coupon button's trip: the shop slides away, the coupon form shows, and any close of the form
// brings the shop back on the diamonds, however fast it comes.
TEST_F(Shop, TheCouponTripReturnsToTheDiamonds) {
    logIn("alice", {{"cash", "30"}});
    for (int fromTab : {2, 1}) {
        SCOPED_TRACE(fromTab);
        openShop(fromTab);
        events().clear();
        h->tap(*shop().couponBt);
        EXPECT_EQ(Config::_ins().shopIndex, 0);
        ASSERT_TRUE(entry->couponWindow()->isOpen());
        EXPECT_TRUE(tab(fromTab).started());  // off screen meanwhile
        h->advance(fromTab == 2 ? 400 : 100);
        EXPECT_TRUE(shop().parent());
        entry->couponWindow()->close();
        h->advance(400);
        EXPECT_TRUE(shopShown());
        EXPECT_EQ(shop().shownTab(), 0);
        EXPECT_EQ(eventLines(), std::vector<std::string>{"SHOP_OPEN CASH alice"});
        h->tap(*shop().closeBt);
        h->advance(400);
    }
}

}  // namespace
