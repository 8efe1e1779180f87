#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/OutageRun.h"

namespace {

using e2e::OutageRun;
using State = ResultWindow::State;

class ResultOutage : public OutageRun {
protected:
    bool resultArmed() {
        return until([&] { return result().state() == State::Result; });
    }
};

// A game's settlement, each of its calls meeting each outage: the result shows what the game earned and,
// once the server is back, the server holds it all, once. The game of 20,000 points, 300 coins and 5
// bosses with pet 5 at level 10 settles 22,000 points, 510 coins and 3 experience.
TEST_F(ResultOutage, AGamesSettlement) {
    const std::string d = std::to_string(today());
    Operation op;
    op.name = "settle";
    op.calls = {"updateHighScore", "getTop100",           "updateCoin",
                "updateXP",        "updateDayCountEvent", "updateCollection"};
    op.fields = {{"xp", "1518"}, {"coin", "3000"}};
    op.after = {{"highscore", "22000"},
                {"coin", "3510"},
                {"xp", "1521"},
                {"daycount", d + ":5:0"},
                {"collection", "5"}};
    op.prepare = [&] { playAGame(); };
    op.start = [&] { endTheGame(); };
    op.finish = [&] {
        EXPECT_TRUE(resultArmed());
        EXPECT_TRUE(result().closeBt->visible());
        return true;
    };
    runTable(op, {e2e::Outage::Stopped, e2e::Outage::StoredDrop, e2e::Outage::Restarted, e2e::Outage::Held});
}

// The level-up reward page: a diamond, then five lives.
TEST_F(ResultOutage, TheLevelUpReward) {
    Operation op;
    op.name = "levelup";
    op.calls = {"updateCash", "updateLife"};
    op.fields = {{"xp", "1518"}, {"cash", "2"}, {"life", "5:0:0"}};
    op.after = {{"cash", "3"}, {"life", "9:0:0"}, {"xp", "1521"}};
    op.prepare = [&] {
        playAGame();
        endTheGame();
        ASSERT_TRUE(resultArmed());
        ASSERT_TRUE(serverIdle());
        ASSERT_TRUE(result().isLevelup);
    };
    op.start = [&] { press(*result().btOk); };
    op.finish = [&] {
        EXPECT_TRUE(until([&] { return result().state() == State::RewardDone; }));
        EXPECT_TRUE(result().closeBt->visible());
        return true;
    };
    runTable(op);
}

// A game played, the server restarted, and the next game: it starts, plays and settles on the server
// without a new launch of the app.
TEST_F(ResultOutage, TheNextGameAfterARestartSavesWithoutARelaunch) {
    playerInLobby("again", {{"xp", "100"}, {"coin", "3000"}, {"life", "5:0:0"}});
    playAGame(0);
    endTheGame();
    ASSERT_TRUE(resultArmed());
    ASSERT_TRUE(serverIdle());
    const long long coins = std::stoll(stored("coin"));
    EXPECT_EQ(coins, 3000 + result().resultCoin);
    server.restart();
    press(*result().btStart);
    h->advance(2 * SETTLE_MS);
    ASSERT_TRUE(items().shown());
    press(*items().btStart);
    ASSERT_TRUE(game().gameRunning);
    ASSERT_TRUE(until([] { return Config::GAMMING && UserDB::getInstance().amf->stack.empty(); }));
    EXPECT_EQ(stored("life"), cached("life")) << "the second game's life is spent";
    endTheGame(30000, 100, 7);
    ASSERT_TRUE(resultArmed());
    ASSERT_TRUE(serverIdle());
    EXPECT_FALSE(alert().isOpen());
    EXPECT_EQ(stored("highscore"), std::to_string(result().resultScore));
    EXPECT_EQ(stored("coin"), std::to_string(coins + result().resultCoin));
    EXPECT_EQ(stored("collection"), "7");
    for (const char* key : {"highscore", "coin", "xp", "daycount", "collection", "life"})
        EXPECT_EQ(cached(key), stored(key)) << key;
}

}  // namespace
