#include <gtest/gtest.h>

#include "board/views/gameUI/ClearView.h"
#include "board/views/gameUI/CoinViews.h"
#include "board/views/gameUI/ComboView.h"
#include "board/views/gameUI/GameOver.h"
#include "board/views/gameUI/NowScoreView.h"
#include "pages/alertWin/AlertText.h"
#include "tests/e2e/GameScreenRun.h"

namespace {

using e2e::GameScreenRun;
using gameserver::Failure;
using gameserver::FailureKind;

// A whole seeded game played by touches, from the item screen's Start to time over: the start items
// and one life are charged on the server, taps clear groups, the clock runs out and the result follows.
TEST_F(GameScreenRun, ASeededGameIsPlayedByTouchesToTimeOver) {
    newPlayer("device-play", "player");
    ASSERT_EQ(server.stored("player", "coin"), "3000");
    Random::rules().reseed(7);
    startGame({.items = {false, false, false, true}, .price = 300});  // with 5 more seconds
    h->step(8);
    h->screenshot(shotPath("game-start.png"));
    ASSERT_TRUE(untilPlaying());
    EXPECT_EQ(server.stored("player", "coin"), "2700");
    EXPECT_EQ(server.stored("player", "life").substr(0, 4), "4:0:");
    h->step(5);
    EXPECT_EQ(timer().nowTimeString, "65");
    EXPECT_EQ(count("snStart"), 1);

    const int taps = playFor(600);
    h->screenshot(shotPath("game-mid.png"));
    EXPECT_GT(taps, 5);
    EXPECT_GT(Config::_ins().gamePlayData->score, 0);
    bool shaken = false;
    playFor(4000, [&] {
        if (shaken || !screen().hud().clearWin->isMoving || screen().x() == 0) return;
        shaken = true;
        h->screenshot(shotPath("game-wave-change.png"));
    });
    EXPECT_TRUE(shaken);
    EXPECT_EQ(screen().x(), 0);
    EXPECT_FALSE(Config::GAMMING);
    ASSERT_TRUE(screen().hud().gameOver->open());  // the offer of more time
    h->advance(600);
    h->screenshot(shotPath("game-time-over.png"));
    h->advance(5500);
    EXPECT_TRUE(game().resultWindow->shown());
    EXPECT_FALSE(onScreen(screen()));
    // A beaten boss brought the next wave, the clock held for each wave change.
    const double waves = Config::_ins().gamePlayData->clearCount;
    EXPECT_GE(waves, 1);
    EXPECT_EQ(timer().clock.waitedMs(), 650 * static_cast<std::int64_t>(waves));
}

// Fire mode on screen: its backgrounds, its picture and the light bar; at time over it keeps them while
// the window is open and its count stands; the next game starts with the normal art.
TEST_F(GameScreenRun, FireModeShowsAndTheNextGameStartsWithoutIt) {
    newPlayer("device-fire", "fire");
    startGame({.pet = 2});
    ASSERT_TRUE(untilPlaying());
    playFor(120);
    Config::_ins().startComboMode(1);
    h->step(30);
    h->screenshot(shotPath("game-fire.png"));
    ComboView& combo = *screen().hud().comboView;
    EXPECT_EQ(screen().layers().bgImageNight->textureName(), "monsterbgNight20000");
    EXPECT_TRUE(combo.fireSprite->visible());
    EXPECT_FALSE(screen().hud().nowScoreView->baseSprite->visible());
    EXPECT_EQ(screen().layers().monsterbgNightUp->textureName(), "monsterbgNightUp20000");

    h->step(FireTimer::FIRE_FRAMES);
    EXPECT_FALSE(Config::_ins().isComboMode);
    EXPECT_EQ(screen().layers().bgImageNight->textureName(), "monsterbgNight");

    h->advance(timer().clock.remainingMs() - 1000);
    Config::_ins().startComboMode(1);
    h->advance(1200);
    ASSERT_TRUE(screen().hud().gameOver->open());
    EXPECT_TRUE(Config::_ins().isComboMode);
    const int frames = combo.fire.frame();
    h->step(60);
    EXPECT_EQ(combo.fire.frame(), frames);
    EXPECT_EQ(screen().layers().bgImageNight->textureName(), "monsterbgNight20000");
    h->advance(6000);
    ASSERT_TRUE(game().resultWindow->shown());
    game().resultWindowClosed();
    startGame();
    EXPECT_EQ(screen().layers().bgImageNight->textureName(), "monsterbgNight");
    EXPECT_EQ(timer().overViewCover->textureName(), "monsterbgNightCover");
    EXPECT_FALSE(combo.fireSprite->visible());
    EXPECT_FALSE(Config::_ins().isComboMode);
}

// Coins still flying when the game ends count for that game, before the result reads them.
TEST_F(GameScreenRun, CoinsInFlightAtTheEndCountForTheirGame) {
    newPlayer("device-coins", "coins");
    startGame();
    ASSERT_TRUE(untilPlaying());
    GamePlayData& play = *Config::_ins().gamePlayData;
    for (int i = 0; i < 5; ++i)
        screen().hud().coinView->viewCoin(100, 300, 1, 0.25);
    screen().hud().coinView->viewBossCoin(240, 300);
    h->step(2);
    ASSERT_EQ(play.coin, 0);
    game().endGame();
    EXPECT_EQ(play.coin, 5 + 10);
    EXPECT_TRUE(game().resultWindow->shown());
    h->advance(2000);
    EXPECT_EQ(play.coin, 15);
}

// The pause overlay opened after the pet has dropped: the life's reply still arrives and the clock
// starts behind the overlay, yet a minute there costs no game time.
TEST_F(GameScreenRun, AClockStartedBehindThePauseOverlayCountsFromTheResume) {
    newPlayer("device-behind", "behind");
    server->injectFailure("updateQuery", Failure{FailureKind::Delay, 0});
    server->injectFailure("updateQuery", e2e::heldAnswer());
    startGame();
    h->step(20);
    ASSERT_DOUBLE_EQ(screen().layers().startImg->y(), GameLayers::START_DROP_Y);
    h->tap(*screen().layers().monsterbgClose);
    ASSERT_TRUE(game().popBack->isOpen());
    server->releaseDelays();
    ASSERT_TRUE(untilPlaying());
    EXPECT_TRUE(game().popBack->isOpen());
    h->advance(60000);
    EXPECT_EQ(timer().clock.remainingMs(), GameClock::GAME_MS);
    h->tap(game().popBack->choice("pauseWinResume"));
    h->advance(2000);
    EXPECT_NEAR(static_cast<double>(timer().clock.remainingMs()), 58000, 100);
    EXPECT_EQ(timer().nowTimeString, "59");
}

std::string lives(e2e::LocalServer& server, const std::string& name) {
    return server.stored(name, "life").substr(0, 1);
}

// Main on the pause overlay while the pet drops: the result opens, the game still charges its items
// and its life once and takes no further step on the screen. Its late replies arrive while the next
// game starts, which waits for its own clock.
TEST_F(GameScreenRun, AGameEndedDuringItsStartChargesOnceAndDoesNothingMore) {
    newPlayer("device-quit", "quitter");
    server->injectFailure("updateQuery", e2e::heldAnswer());
    startGame({.price = 300});
    h->step(5);
    h->tap(*screen().layers().monsterbgClose);
    ASSERT_TRUE(game().popBack->isOpen());
    const double petY = screen().layers().startImg->y();
    EXPECT_LT(petY, GameLayers::START_DROP_Y);
    h->tap(game().popBack->choice("pauseWinMain"));
    ASSERT_TRUE(game().resultWindow->shown());
    EXPECT_FALSE(screen().playing());
    h->step(30);
    EXPECT_DOUBLE_EQ(screen().layers().startImg->y(), petY);  // the pet stopped where it was
    EXPECT_EQ(timer().clock.state(), GameClock::State::Idle);

    // The next game starts while the first one's writes are still on their way.
    game().resultWindowClosed();
    startGame({.price = 300});
    EXPECT_FALSE(Config::GAMMING);
    auto [x, y] = findGroup();
    ASSERT_GE(x, 0);
    h->tap(cell(x, y));
    EXPECT_FALSE(Config::WAITING);  // no removal: taps wait for this game's clock
    server->releaseDelays();
    ASSERT_TRUE(untilPlaying());
    EXPECT_EQ(server.stored("quitter", "coin"), "2400");
    EXPECT_EQ(lives(server, "quitter"), "3");
    EXPECT_EQ(count("snStart"), 1);  // the second game's alone
    EXPECT_FALSE(Config::_ins().alert->isOpen());
    EXPECT_TRUE(screen().playing());
}

// Too few coins for the chosen items when the pet has dropped: the alert with OK alone; nothing is
// written; OK ends the game through the result.
TEST_F(GameScreenRun, TooFewCoinsForTheItemsEndTheGameWithoutACharge) {
    newPlayer("device-poor", "poor");
    startGame({.price = 3500});
    h->advance(400);
    AlertPop& alert = *Config::_ins().alert;
    ASSERT_TRUE(alert.isOpen());
    EXPECT_EQ(alert.viewText->text(), "골드코인이 부족합니다.\n게임을 다시 시작합니다.");
    EXPECT_FALSE(alert.btClose->visible());
    EXPECT_TRUE(alert.btOk->visible());
    EXPECT_FALSE(game().resultWindow->shown());
    h->tap(*alert.btOk);
    EXPECT_TRUE(game().resultWindow->shown());
    // The game charged nothing; the result's settlement adds no coins to a game of none.
    ASSERT_TRUE(until([] { return UserDB::getInstance().amf->stack.empty(); }));
    EXPECT_EQ(server.stored("poor", "coin"), "3000");
    EXPECT_EQ(server.stored("poor", "life"), "5:0:0");
    EXPECT_FALSE(Config::GAMMING);
}

// The life write fails: the server-error alert with OK alone, the clock never starts, OK ends the game.
TEST_F(GameScreenRun, AFailedLifeWriteShowsTheServerErrorAndEndsTheGame) {
    newPlayer("device-fail", "failer");
    server->injectFailure("updateQuery", Failure{FailureKind::Delay, 0});
    server->injectFailure("updateQuery", Failure{FailureKind::Fault});
    startGame({.price = 100});
    AlertPop& alert = *Config::_ins().alert;
    ASSERT_TRUE(until([&] { return alert.isOpen(); }));
    EXPECT_EQ(alert.viewText->text(), AlertText::getInstance().getText(AlertPop::SERVERCONNECTERROR));
    EXPECT_FALSE(alert.btClose->visible());
    h->advance(3000);
    EXPECT_FALSE(Config::GAMMING);
    EXPECT_EQ(count("snStart"), 0);
    EXPECT_EQ(server.stored("failer", "coin"), "2900");  // the coins stay charged
    EXPECT_EQ(server.stored("failer", "life"), "5:0:0");
    h->tap(*alert.btOk);
    EXPECT_TRUE(game().resultWindow->shown());
}

// The pause control is armed once per game: after several games one touch stops the music once.
TEST_F(GameScreenRun, OneTouchOnThePauseControlOpensTheOverlayOnce) {
    newPlayer("device-pause", "pauser");
    for (int g = 0; g < 2; ++g) {
        startGame();
        ASSERT_TRUE(untilPlaying());
        game().endGame();
        game().resultWindowClosed();
    }
    startGame();
    ASSERT_TRUE(untilPlaying());
    h->fakes().audio->clearLog();
    h->tap(*screen().layers().monsterbgClose);
    EXPECT_EQ(h->fakes().audio->log(), std::vector<std::string>{"stopMusic"});
    ASSERT_TRUE(game().popBack->isOpen());
    EXPECT_EQ(GameLoopManager::_ins().isPlay, GameLoopManager::PAUSE);
    const std::int64_t left = timer().clock.remainingMs();
    h->advance(30000);
    EXPECT_EQ(timer().clock.remainingMs(), left);  // the overlay costs no game time
    h->tap(game().popBack->choice("pauseWinResume"));
    EXPECT_EQ(GameLoopManager::_ins().isPlay, GameLoopManager::PLAY);
    EXPECT_TRUE(Config::GAMMING);
}

}  // namespace
