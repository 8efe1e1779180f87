#include <gtest/gtest.h>

#include <string>

#include "board/views/gameUI/ClearView.h"
#include "data/LevelXP.h"
#include "engine/device/Analytics.h"
#include "pages/alertWin/AlertText.h"
#include "pages/shop/ShopLM.h"
#include "tests/e2e/GameScreenRun.h"

namespace {

using e2e::GameScreenRun;
using gameserver::Failure;
using gameserver::FailureKind;

class TimeOver : public GameScreenRun {
protected:
    GameOver& window() { return *screen().hud().gameOver; }
    engine::Image& add15() { return window().control("add15"); }
    engine::Image& close() { return window().control("close2"); }
    int digit() {
        const auto& slot = window().countDigit->numViews()[0];
        const std::string name = slot->textureName();  // uiPinknum1 to 9, uiPinknum10 for 0
        return name == "uiPinknum10" ? 0 : std::stoi(name.substr(9));
    }
    bool counting() { return GameLoopManager::_ins().hasUnit(&window()); }
};

// The first run-out: the offer with its score, the boss and its badge, and 5 seconds counted in
// frames of the game loop; then the window leaves and the game ends.
TEST_F(TimeOver, TheFirstRunOutOffersTimeAndEndsAfterItsCountdown) {
    newPlayer("device-offer", "offer", {{"highscore", "12345"}, {"collection", "19"}});
    startGame();
    ASSERT_TRUE(untilPlaying());
    GamePlayData& play = *Config::_ins().gamePlayData;
    play.score = 20000;
    play.clearCount = 20;
    Config::_ins().levelRef->level = 10;
    ASSERT_TRUE(toTimeOver());  // the window has arrived and counted its first frame
    EXPECT_FALSE(Config::GAMMING);
    EXPECT_TRUE(add15().visible());
    EXPECT_EQ(window().infoScore->text(), "Score \nBest : 12,345 \nNow : 22,000");
    EXPECT_EQ(window().portrait->textureName(), "mon02o");
    EXPECT_EQ(window().badge->textureName(), "popNew");
    const auto lines = AlertText::getInstance().getList(AlertText::TIMEOVER1);
    EXPECT_NE(std::find(lines.begin(), lines.end(), window().infoText->text()), lines.end());
    EXPECT_EQ(play.replayCount, 0);
    EXPECT_EQ(digit(), 5);
    EXPECT_DOUBLE_EQ(window().panel->y(), PageView::centreY(GameOver::PANEL_HEIGHT));
    h->screenshot(shotPath("game-time-over-offer.png"));

    const std::pair<int, int> table[] = {{1, 5}, {59, 5}, {60, 4}, {61, 4}, {240, 1}, {299, 1}};
    int at = 1;
    for (auto [frame, shown] : table) {
        h->step(frame - at);
        at = frame;
        EXPECT_EQ(window().endCount, frame);
        EXPECT_EQ(digit(), shown) << frame;
    }
    h->step(1);
    EXPECT_FALSE(counting());
    EXPECT_TRUE(window().open());
    h->step(29);
    EXPECT_FALSE(game().resultWindow->shown());
    h->step(2);
    EXPECT_TRUE(game().resultWindow->shown());
    EXPECT_FALSE(window().open());
}

// 15 seconds for 5 diamonds, once: paid on the server and logged; the clock goes on from where it
// stopped; the next run-out only says goodbye.
TEST_F(TimeOver, BuyingFifteenSecondsPaysOnceAndTheNextRunOutSaysGoodbye) {
    newPlayer("device-buy", "buyer", {{"cash", "5"}});
    startGame();
    ASSERT_TRUE(toTimeOver());
    h->fakes().tracker->calls.clear();
    h->tap(add15());
    EXPECT_FALSE(window().countDigit->visible());
    EXPECT_FALSE(counting());
    ASSERT_FALSE(h->fakes().tracker->calls.empty());
    EXPECT_EQ(h->fakes().tracker->calls[0].args, (std::vector<std::string>{"ADDTIME", "ADDTIME15", "buyer"}));
    ASSERT_TRUE(until([&] { return !window().open(); }));
    EXPECT_EQ(server.stored("buyer", "cash"), "0");
    ASSERT_TRUE(until([&] { return server.stored("buyer", "buy_items").ends_with(":AT15"); }));
    EXPECT_TRUE(Config::GAMMING);
    h->step(10);
    EXPECT_EQ(timer().nowTimeString, "15");
    EXPECT_TRUE(onScreen(screen()));
    // The bought seconds are played: taps clear groups and score again. How many frames the waits above
    // ran depends on the server's speed, and blocks still moving take no tap: play until a clear scores,
    // well within the bought seconds.
    const double before = Config::_ins().gamePlayData->getScore();
    int taps = 0;
    for (int i = 0; i < 20 && Config::_ins().gamePlayData->getScore() <= before; ++i)
        taps += playFor(30);
    EXPECT_GT(taps, 0);
    EXPECT_GT(Config::_ins().gamePlayData->getScore(), before);

    ASSERT_TRUE(h->runUntil([] { return !Config::WAITING; }, 120));
    h->advance(timer().clock.remainingMs() + 100);
    ASSERT_TRUE(h->runUntil([&] { return counting(); }, 60));
    EXPECT_FALSE(add15().visible());
    EXPECT_FALSE(window().infoScore->visible());
    EXPECT_FALSE(window().countDigit->visible());
    EXPECT_EQ(window().checkTime, GameOver::FAREWELL_FRAMES);
    h->tap(add15());  // hidden: the touch finds nothing there
    EXPECT_TRUE(counting());
    h->step(180 + 31);
    EXPECT_TRUE(game().resultWindow->shown());
    EXPECT_EQ(server.stored("buyer", "cash"), "0");
}

// Too few diamonds: the alert, nothing written, the countdown stands; the alert's OK opens the shop on
// its diamond tab, and the offer can be taken again.
TEST_F(TimeOver, TooFewDiamondsShowTheAlertAndTheCountdownStands) {
    newPlayer("device-few", "few", {{"cash", "4"}});
    startGame();
    ASSERT_TRUE(toTimeOver());
    h->step(30);
    h->tap(add15());
    AlertPop& alert = *Config::_ins().alert;
    ASSERT_TRUE(alert.isOpen());
    EXPECT_EQ(alert.viewText->text(), AlertText::getInstance().getText(AlertPop::LACKINGCASH));
    EXPECT_TRUE(alert.btClose->visible());
    EXPECT_TRUE(UserDB::getInstance().amf->stack.empty());
    const int stood = window().endCount;
    h->step(400);
    EXPECT_EQ(window().endCount, stood);
    EXPECT_TRUE(window().open());
    EXPECT_FALSE(window().countDigit->visible());
    EXPECT_TRUE(window().buyArmed());
    Config::_ins().shopIndex = 2;
    h->tap(*alert.btOk);
    EXPECT_EQ(Config::_ins().shopIndex, 0);
    EXPECT_TRUE(game().shopWindow->shown());
    EXPECT_EQ(game().shopWindow->shownTab(), 0);
    EXPECT_EQ(server.stored("few", "cash"), "4");
    EXPECT_EQ(server.stored("few", "buy_items"), "0");
}

// The payment fails on the server: the diamonds come back in the cache, the server error shows, both
// controls work again and the countdown still stands.
TEST_F(TimeOver, AFailedPaymentGivesTheDiamondsBackAndRearmsTheWindow) {
    newPlayer("device-failpay", "failpay", {{"cash", "5"}});
    startGame();
    ASSERT_TRUE(toTimeOver());
    server->injectFailure("updateQuery", Failure{FailureKind::Fault});
    h->tap(add15());
    AlertPop& alert = *Config::_ins().alert;
    ASSERT_TRUE(until([&] { return alert.isOpen(); }));
    EXPECT_EQ(alert.viewText->text(), AlertText::getInstance().getText(AlertPop::SERVERCONNECTERROR));
    EXPECT_EQ(UserDB::getInstance().getDataByField("cash").asText(), "5");
    EXPECT_TRUE(window().closeArmed());
    EXPECT_TRUE(window().buyArmed());
    EXPECT_FALSE(counting());
    h->tap(*alert.btOk);
    h->tap(close());
    h->step(35);
    EXPECT_TRUE(game().resultWindow->shown());
    EXPECT_EQ(server.stored("failpay", "cash"), "5");
}

// Main on the pause overlay while the window counts: the result opens, and the countdown never ends
// the next game.
TEST_F(TimeOver, MainDuringTheCountdownLeavesTheNextGameAlone) {
    newPlayer("device-main", "mainer");
    startGame();
    ASSERT_TRUE(toTimeOver());
    h->step(100);
    h->tap(*screen().layers().monsterbgClose);
    h->tap(game().popBack->choice("pauseWinMain"));
    ASSERT_TRUE(game().resultWindow->shown());
    EXPECT_FALSE(window().open());
    EXPECT_FALSE(counting());
    game().resultWindowClosed();
    startGame();
    ASSERT_TRUE(untilPlaying());
    h->step(400);
    EXPECT_TRUE(Config::GAMMING);
    EXPECT_FALSE(game().resultWindow->shown());
    EXPECT_TRUE(onScreen(screen()));
}

// While the payment is out, close does nothing; diamonds are never spent for seconds a game cannot
// use: a payment that the server takes after its game has ended is given back.
TEST_F(TimeOver, APaymentTakenAfterTheGameEndedIsGivenBack) {
    newPlayer("device-late", "late", {{"cash", "5"}});
    startGame();
    ASSERT_TRUE(toTimeOver());
    server->injectFailure("updateQuery", e2e::heldAnswer());
    h->tap(add15());
    EXPECT_TRUE(window().paying());
    EXPECT_FALSE(window().closeArmed());
    h->tap(close());
    EXPECT_TRUE(window().open());
    EXPECT_FALSE(game().resultWindow->shown());
    h->tap(*screen().layers().monsterbgClose);
    h->tap(game().popBack->choice("pauseWinMain"));
    ASSERT_TRUE(game().resultWindow->shown());
    server->releaseDelays();
    ASSERT_TRUE(until([&] { return UserDB::getInstance().amf->stack.empty() && !window().paying(); }));
    ASSERT_TRUE(until([&] { return UserDB::getInstance().amf->stack.empty(); }));
    EXPECT_EQ(server.stored("late", "cash"), "5");
    EXPECT_EQ(server.stored("late", "buy_items"), "0");
    EXPECT_FALSE(Config::GAMMING);
}

TEST_F(TimeOver, TheScoreWithItsLevelBonusIsCountedInWholeNumbers) {
    EXPECT_EQ(GameOver::settledScore(20000, 10), 22000);
    EXPECT_EQ(GameOver::settledScore(50, 29), 65);  // 14.5 rounds up
    EXPECT_EQ(GameOver::settledScore(50, 1), 51);   // 0.5 rounds up
    EXPECT_EQ(GameOver::settledScore(49, 1), 49);
    EXPECT_EQ(GameOver::settledScore(0, 50), 0);
    EXPECT_EQ(GameOver::scoreText(1234567, 0), "Score \nBest : 1,234,567 \nNow : 0");
}

}  // namespace
