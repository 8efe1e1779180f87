#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/DayCount.h"
#include "data/GameTimeManger.h"
#include "data/LevelXP.h"
#include "pages/help/HelpWindow.h"
#include "pages/message/MessageCell.h"
#include "pages/message/MessageList.h"
#include "pages/message/MessageWindow.h"
#include "pages/setup/SetupWindow.h"
#include "pages/shop/ShopCell.h"
#include "pages/shop/ShopLM.h"
#include "pages/story/StoryView.h"
#include "tests/e2e/GameScreenRun.h"
#include "tests/e2e/ResultRun.h"
#include "tests/e2e/SocialRun.h"
#include "utils/Random.h"

namespace {
// One new player on a new device through the whole game, by touches only: the login form, the title,
// the story, three games (a level-up in the second, 15 seconds bought in the third with diamonds from
// the shop), the shop, a life from another player in the messages, a coupon and the settings. At the
// end the server holds what the screens showed.
class Journey : public e2e::SocialRun {
protected:
    static constexpr const char* ME = "여행자";
    static constexpr const char* COUPON = "TRAVEL08";

    // What a result screen showed once it had settled.
    struct Shown {
        long long score = 0;
        long long coin = 0;
        long long xp = 0;
        long long clearCount = 0;
        bool levelUp = false;
    };

    void settle() { h->advance(1000); }
    void press(const std::shared_ptr<engine::DisplayObject>& node, const std::string& what) {
        ASSERT_TRUE(node) << what;
        h->tap(*node);
    }
    void shot(const std::string& name) { h->screenshot(shotPath("journey-" + name + ".png")); }

    GameLayerView& screen() { return *game().gameLayer; }
    GameOver& timeOver() { return *screen().hud().gameOver; }
    ResultWindow& result() { return *game().resultWindow; }
    SelectMapView& itemScreen() { return *game().selectMap; }
    HelpWindow& tutorial() { return *game().helpWindow; }
    ShopLM& shop() { return *game().shopWindow; }
    MessageWindow& messages() { return *game().messageWindow; }
    SetupWindow& settings() { return *game().setupWindow; }
    GameTopUI& bar() { return *game().topUI; }
    std::string stored(const std::string& key) { return server.stored(ME, key); }
    long long storedNumber(const std::string& key) { return std::stoll(stored(key)); }
    long long storedLives() { return std::stoll(stored("life").substr(0, stored("life").find(':'))); }
    // A number as a row of digits shows it, without its commas.
    static long long shownNumber(const DigitRow& row) {
        std::string text = e2e::digits(row);
        std::erase(text, ',');
        return text.empty() ? -1 : std::stoll(text);
    }

    // The lobby's Start, then the item screen once it has slid in.
    void toItemScreen() {
        ASSERT_TRUE(game().mainPage->armed());
        press(game().mainPage->btStart, "lobby");
        h->advance(2000);  // the lobby slides out, the item screen in after its delay
        ASSERT_TRUE(itemScreen().shown());
    }
    // The coins the start items chosen on the item screen cost.
    int chosenPrice() {
        int price = 0;
        for (int i = 0; i < SelectMapView::ITEMS; ++i)
            if (itemScreen().selectedItemData[static_cast<std::size_t>(i)])
                price += SelectMapView::itemPrices[static_cast<std::size_t>(i)];
        return price;
    }
    // The item screen's Start, the tutorial closed when it shows, until the clock counts. The board
    // is filled from a seed so that every run plays the same games.
    void startGame(std::uint64_t seed, bool tutorialExpected) {
        Random::rules().reseed(seed);
        press(itemScreen().btStart, "item screen");
        ASSERT_EQ(tutorial().shown(), tutorialExpected);
        if (tutorialExpected) {
            settle();
            shot("tutorial");
            press(tutorial().btClose, "tutorial");
        }
        ASSERT_TRUE(until([] { return Config::GAMMING; }));
    }
    // Taps where `pick` says for `frames` frames at most, then leaves the clock to run out; the
    // time-over window has arrived and takes touches.
    void playToTimeOver(std::pair<int, int> (*pick)(), int frames = 1 << 30) {
        while (Config::GAMMING && frames > 0) {
            const int chunk = std::min(frames, 600);
            e2e::playFor(*h, chunk, {}, pick);
            frames -= chunk;
        }
        ASSERT_TRUE(h->runUntil([] { return !Config::GAMMING; }, 120 * 60));
        ASSERT_TRUE(h->runUntil([&] { return timeOver().open() && timeOver().closeArmed(); }, 120));
    }
    // The result once it has settled, as its rows show it.
    Shown settledResult(const std::string& name) {
        EXPECT_TRUE(until([&] { return result().state() == ResultWindow::State::Result; }));
        shot(name);
        Shown s{shownNumber(*result().infoViews->scoreNum), shownNumber(*result().infoViews->coinNum),
                shownNumber(*result().infoViews->xpNum), result().settled.clearCount, result().isLevelup};
        EXPECT_EQ(s.score, result().resultScore);
        EXPECT_EQ(s.coin, result().resultCoin);
        EXPECT_EQ(s.xp, result().resultXP);
        return s;
    }
    // The result's close; after a level-up the reward page first, which grants 1 diamond, then 5
    // lives, and its own close; the lobby slid in and every write answered.
    void closeToLobby(const Shown& played, const std::string& rewardShot = "") {
        if (played.levelUp) {
            const long long cash = storedNumber("cash"), lives = storedLives();
            press(result().closeBt, "result");
            ASSERT_TRUE(until([&] { return result().state() == ResultWindow::State::RewardDone; }));
            ASSERT_TRUE(settled());
            if (!rewardShot.empty()) shot(rewardShot);
            EXPECT_EQ(storedNumber("cash"), cash + 1);
            EXPECT_EQ(storedLives(), lives + 5);
            EXPECT_EQ(shownNumber(*bar().diaNum), cash + 1);
        }
        press(result().closeBt, "result");
        settle();
        ASSERT_TRUE(game().mainPage->shown());
        ASSERT_TRUE(settled());
    }
    // A bottom-menu button, then the window's drop.
    void openFromMenu(int button) {
        press(game().subUI->btRef.at(static_cast<std::size_t>(button)), "bottom menu");
        settle();
    }
    // A purchase confirmed and answered with `kind`, whose OK is pressed.
    void buy(int tab, int pack, const std::string& kind) {
        press(shop().tabs()[static_cast<std::size_t>(tab)]->packButtons()[static_cast<std::size_t>(pack)],
              "pack");
        ASSERT_TRUE(alertShows(AlertPop::BUYITEM, true, true));
        pressOk();
        ASSERT_TRUE(answeredWith(kind, true, true));
        ASSERT_TRUE(settled());
        pressOk();
    }
    void closeShop() {
        press(shop().closeBt, "shop");
        settle();
        ASSERT_FALSE(shop().shown());
    }
};

TEST_F(Journey, ANewPlayerPlaysThroughTheWholeGame) {
    server->addCoupon(COUPON);

    // A new device: the login form, a name typed through the input method, the title.
    newDevice();
    launch("journey-device");
    ASSERT_TRUE(until([&] { return entry->login() != nullptr; }));
    const engine::NativeClip& form = *entry->login()->clip();
    typeInto(form, "idFld", {{"ㅇ", "여"}, {"ㅎ", "해", "행"}, {"ㅈ", "자"}});
    shot("login");
    tapNative(form, "bt");
    ASSERT_TRUE(until([&] { return entry->isGameStart; }));
    ASSERT_TRUE(server.hasPlayer(ME));
    EXPECT_EQ(store->get("id")->dump(), "\"여행자\"");
    const long long startCoins = storedNumber("coin");
    EXPECT_EQ(stored("cash"), "0");
    EXPECT_EQ(stored("life"), "5:0:0");

    // The title's touch, then the story page by page to the lobby.
    h->advance(1000);
    h->tap(*game().bgLayer->bgMirel);
    h->advance(400);
    ASSERT_TRUE(game().storyView->shown());
    shot("story");
    for (int page = 0; page < StoryView::PAGE_NUM; ++page) {
        ASSERT_TRUE(game().storyView->shown()) << page;
        press(game().storyView->image("nextStory"), "story");
    }
    settle();
    ASSERT_TRUE(game().nowMain);
    ASSERT_TRUE(game().mainPage->shown());
    shot("lobby");

    // Game 1: one start item, the tutorial first, a few taps, the offer of more time declined.
    toItemScreen();
    press(itemScreen().items[0], "start item");
    ASSERT_EQ(itemScreen().selectedItemData[0], 1);
    shot("item-screen");
    long long spentOnItems = chosenPrice();
    startGame(11, true);
    playToTimeOver(e2e::findGroup, 90);
    shot("time-over-1");
    h->tap(timeOver().control("close2"));
    ASSERT_TRUE(until([&] { return result().shown(); }));
    const Shown game1 = settledResult("result-1");
    ASSERT_FALSE(game1.levelUp);
    closeToLobby(game1);

    // Game 2: the start item kept from the last game, played greedily; the offer runs out; the first
    // game's experience and this one's make the first level-up, and the reward page. A result under
    // 1000 points brings the tutorial back.
    toItemScreen();
    ASSERT_EQ(itemScreen().selectedItemData[0], 1);
    spentOnItems += chosenPrice();
    startGame(12, game1.score < 1000);
    shot("game-2");
    playToTimeOver(e2e::findTarget);
    h->step(GameOver::OFFER_FRAMES);
    ASSERT_TRUE(until([&] { return result().shown(); }));
    const Shown game2 = settledResult("result-2");
    ASSERT_TRUE(game2.levelUp);
    closeToLobby(game2, "reward");
    ASSERT_EQ(stored("cash"), "1");

    // Game 3: no start item; at time over the diamonds are too few for 15 more seconds, the alert's
    // OK opens the shop on its diamonds, a pack is bought, and back on the window the seconds are.
    toItemScreen();
    press(itemScreen().items[0], "start item");
    ASSERT_EQ(chosenPrice(), 0);
    startGame(13, false);
    playToTimeOver(e2e::findTarget);
    h->tap(timeOver().control("add15"));
    ASSERT_TRUE(alertShows(AlertPop::LACKINGCASH, true, true));
    shot("lacking-diamonds");
    pressOk();
    h->advance(400);
    ASSERT_TRUE(shop().shown());
    EXPECT_EQ(shop().shownTab(), 0);
    buy(0, 1, AlertPop::BUYITEM_SUCCESS);  // 110 diamonds
    EXPECT_EQ(stored("cash"), "111");
    closeShop();
    ASSERT_TRUE(timeOver().open());
    ASSERT_TRUE(timeOver().buyArmed());
    h->tap(timeOver().control("add15"));
    ASSERT_TRUE(until([] { return Config::GAMMING; }));
    // The clock shows the seconds bought from the first frame that counts them.
    EXPECT_EQ(screen().hud().timer->nowTimeString,
              std::to_string(GameTimer::shownSeconds(screen().hud().timer->clock.remainingMs())));
    shot("game-3-bought-seconds");
    ASSERT_TRUE(settled());
    EXPECT_EQ(stored("cash"), "106");
    playToTimeOver(e2e::findTarget);
    EXPECT_FALSE(timeOver().control("add15").visible());  // the second run-out only says goodbye
    h->step(GameOver::FAREWELL_FRAMES);
    ASSERT_TRUE(until([&] { return result().shown(); }));
    const Shown game3 = settledResult("result-3");
    closeToLobby(game3);
    const long long cashAfterGames = storedNumber("cash");

    // The shop from the bottom menu: 22,000 coins for 20 diamonds.
    openFromMenu(GameSubUI::SHOP);
    ASSERT_TRUE(shop().shown());
    EXPECT_EQ(shop().shownTab(), 0);
    press(shop().tabTitles()[1], "coin tab");
    buy(1, 1, AlertPop::BUYED_ITEM);
    shot("shop-coins");
    closeShop();
    ASSERT_TRUE(game().mainPage->shown());

    // Another player sends a life, as that player's client does (naming no one of its ranking above
    // 10,000 points, for it has none); the messages take it.
    gameserver::test::TestClient bob(server->port());
    ASSERT_EQ(bob.call("createUserID3", {"bob", "dev-bob", ""}).get("error_code"), "0");
    ASSERT_EQ(bob.call("sendGift", {stored("uid"), "LF:bob:"}).get("error_code"), "0");
    const long long livesBeforeGift = storedLives();
    press(game().subUI->btRef[GameSubUI::MESSAGE], "bottom menu");
    ASSERT_TRUE(until([&] { return messages().armed(); }));
    settle();
    const auto& rows = messages().list().cells();
    const auto gift = std::find_if(rows.begin(), rows.end(), [](const std::shared_ptr<MessageCell>& c) {
        return !c->isOffed && c->typeCell == "LF" && c->nameCell == "bob";
    });
    ASSERT_NE(gift, rows.end());
    shot("messages");
    press((*gift)->messageBtAccess, "message");
    ASSERT_TRUE(answeredWith(AlertPop::RECIEVED_LIFE, true, true));
    ASSERT_TRUE(settled());
    pressOk();
    EXPECT_EQ(storedLives(), livesBeforeGift + 1);
    EXPECT_EQ(stored("gift"), "0");
    press(messages().closeBt, "messages");
    settle();
    ASSERT_TRUE(game().mainPage->shown());

    // A coupon from the shop's coupon window: 50 diamonds, and back on the shop's diamonds.
    openFromMenu(GameSubUI::SHOP);
    press(shop().couponBt, "coupon");
    ASSERT_TRUE(entry->couponWindow()->isOpen());
    settle();
    const engine::NativeClip& coupon = *entry->couponWindow()->clip();
    typeInto(coupon, "idFld", "TRAV-EL08");  // the form drops the dash
    shot("coupon");
    tapNative(coupon, "bt");
    ASSERT_TRUE(answeredWith(AlertPop::YES_COUPON, true, true));
    ASSERT_TRUE(settled());
    pressOk();
    settle();
    ASSERT_TRUE(shop().shown());
    EXPECT_EQ(shop().shownTab(), 0);
    closeShop();

    // The settings: the effect sounds off, stored on the device; the close brings the lobby back.
    openFromMenu(GameSubUI::SETUP);
    ASSERT_TRUE(settings().shown());
    press(settings().buttons.at(SetupWindow::EFFECT), "settings");
    EXPECT_EQ(settings().effectIcon->textureName(), "setup_souundOff");
    EXPECT_EQ(store->get("playEffect")->dump(), "-1");
    shot("settings");
    press(settings().buttons.at(SetupWindow::CLOSE), "settings");
    settle();
    ASSERT_FALSE(settings().shown());
    ASSERT_TRUE(game().mainPage->shown());
    ASSERT_TRUE(settled());
    shot("lobby-end");

    // What the server holds: the start coins, less the start items, plus what each result showed and
    // the coins bought; the diamonds of the level-up, the shop and the coupon, less the seconds and the
    // coins; a life for each game spent, five from the reward and one from the gift.
    const std::vector<Shown> games = {game1, game2, game3};
    long long coins = startCoins - spentOnItems + 22000, xp = 0, best = 0, waves = 0, mostWaves = 0;
    int levelUps = 0;
    for (const Shown& g : games) {
        coins += g.coin;
        // An award that passes the top of the level is held just above it: one level a game at most.
        const auto level = static_cast<std::size_t>(LevelXP::levelOf(static_cast<double>(xp)));
        const auto top = static_cast<long long>(LevelXP::xpTable[level]);
        EXPECT_EQ(g.levelUp, xp + g.xp > top);
        xp = std::min(xp + g.xp, top + 1);
        best = std::max(best, g.score);
        waves += g.clearCount;
        mostWaves = std::max(mostWaves, g.clearCount);
        levelUps += g.levelUp ? 1 : 0;
    }
    EXPECT_EQ(storedNumber("coin"), coins);
    EXPECT_EQ(storedNumber("cash"), levelUps + 110 - 5 - 20 + 50);
    EXPECT_EQ(cashAfterGames, levelUps + 110 - 5);
    EXPECT_EQ(storedLives(), 5 - 3 + 5 * levelUps + 1);
    EXPECT_EQ(storedNumber("xp"), xp);
    EXPECT_EQ(storedNumber("highscore"), best);
    EXPECT_EQ(storedNumber("collection"), mostWaves);
    const DayCount day{Config::_ins().gameTimeManger->dayIndex, waves, 0};
    EXPECT_EQ(stored("daycount"), day.toField());
    EXPECT_EQ(stored("buy_items"), "0:AT15:BC-22000");
    EXPECT_EQ(stored("add_cash"), "0:ShopAdd-110:CouponAdd-50");
    // The top bar over the lobby shows the same.
    EXPECT_EQ(shownNumber(*bar().coinNum), coins);
    EXPECT_EQ(shownNumber(*bar().diaNum), storedNumber("cash"));
    EXPECT_EQ(shownNumber(*bar().levelNum), LevelXP::levelOf(static_cast<double>(xp)));
    EXPECT_EQ(LevelXP::levelOf(static_cast<double>(xp)), 1 + levelUps);
    // The game's cache agrees with the server.
    for (const char* key :
         {"coin", "cash", "life", "xp", "highscore", "daycount", "collection", "buy_items", "add_cash"})
        EXPECT_EQ(cached(key), stored(key)) << key;
}

}  // namespace
