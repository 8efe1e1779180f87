#include <gtest/gtest.h>

#include "tests/e2e/GameScreenRun.h"

namespace {

using e2e::GameScreenRun;

// A whole seeded game played by touches, from the item screen's Start to time over: the start items
// and one life are charged on the server, taps clear groups, the clock runs out and the result follows.
TEST_F(GameScreenRun, ASeededGameIsPlayedByTouchesToTimeOver) {
    newPlayer("device-play", "player");
    ASSERT_EQ(server.stored("player", "coin"), "3000");
    Random::rules().reseed(7);
    startGame({.price = 300});
    h->step(8);
    h->screenshot(shotPath("game-start.png"));
    ASSERT_TRUE(untilPlaying());
    EXPECT_EQ(server.stored("player", "coin"), "2700");
    EXPECT_EQ(server.stored("player", "life").substr(0, 4), "4:0:");
    EXPECT_EQ(timer().nowTimeString, "60");
    EXPECT_EQ(count("snStart"), 1);

    const int taps = playFor(600);
    h->screenshot(shotPath("game-mid.png"));
    EXPECT_GT(taps, 5);
    EXPECT_GT(Config::_ins().gamePlayData->score, 0);
    playFor(4000);
    EXPECT_FALSE(Config::GAMMING);
    EXPECT_TRUE(game().resultWindow->shown());
    EXPECT_FALSE(onScreen(screen()));
}

}  // namespace
