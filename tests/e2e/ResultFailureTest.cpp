#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "pages/alertWin/AlertText.h"
#include "tests/e2e/ResultRun.h"

namespace {

using e2e::ResultRun;
using State = ResultWindow::State;
using gameserver::FailureKind;

// Each step of the chain failing in turn, by a fault, an HTTP error or a dropped connection: the chain
// goes on, the screen is armed and says "serverConnectError". A write the server refused keeps its old
// value on the server and in the cache; one lost in transport is kept on the device and goes out again
// ahead of the next call, so the server ends with every value the screen shows.
TEST_F(ResultRun, EachFailingStepLeadsOnAndTheServerEndsWithWhatTheScreenShows) {
    struct Case {
        std::string method;
        int pass;
        FailureKind kind;
        std::string refused;  // the stored field a refusal leaves as it was
        std::string was;
    };
    const Case cases[] = {
        {"updateQuery", 0, FailureKind::Fault, "highscore", "0"},
        {"getTop100", 0, FailureKind::Http500, "", ""},
        {"updateQuery", 1, FailureKind::Drop, "", ""},
        {"updateQuery", 2, FailureKind::Fault, "xp", "1518"},
        {"updateQuery", 3, FailureKind::Http500, "", ""},
        {"updateQuery", 4, FailureKind::Fault, "collection", "0"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.method << " after " << c.pass);
        player("fail" + std::to_string(n++), {{"xp", "1518"}, {"coin", "3000"}});
        toLobby();
        startGame(5);
        failAfter(c.method, c.pass, c.kind);
        endGame({.score = 20000, .coin = 300, .clearCount = 5});
        ASSERT_TRUE(settled());
        ASSERT_TRUE(idle());
        std::vector<std::string> sent = {"updateHighScore", "getTop100",           "updateCoin",
                                         "updateXP",        "updateDayCountEvent", "updateCollection"};
        // A write lost in transport goes again before the next call.
        if (c.kind != FailureKind::Fault && c.method == "updateQuery") {
            const auto at = static_cast<std::ptrdiff_t>(c.pass == 0 ? 0 : c.pass + 1);
            sent.insert(sent.begin() + at + 1, sent[static_cast<std::size_t>(at)]);
        }
        EXPECT_EQ(commands(), sent);
        const std::map<std::string, std::string> written = {{"highscore", "22000"},
                                                            {"coin", "3510"},
                                                            {"xp", "1521"},
                                                            {"daycount", std::to_string(today()) + ":5:0"},
                                                            {"collection", "5"}};
        for (const auto& [key, value] : written) {
            EXPECT_EQ(stored(key), key == c.refused ? c.was : value) << key;
            EXPECT_EQ(cached(key), stored(key)) << key;
        }
        EXPECT_TRUE(result().closeBt->visible());
        EXPECT_TRUE(result().btOk->visible());
        // The top 100 is a read: the list cached at login stands in, with no word.
        EXPECT_EQ(alert().isOpen(), c.method != "getTop100");
        if (alert().isOpen()) {
            EXPECT_EQ(alert().viewText->text(),
                      AlertText::getInstance().getText(AlertPop::SERVERCONNECTERROR));
            h->tap(*alert().btOk);
        }
        EXPECT_EQ(events("GAME_END").size(), 1u);
        if (c.method == "getTop100") {
            EXPECT_EQ(result().rankingText->text(),
                      "친구순위:1위\n전체순위:100+위 ");  // the list cached at login
        }
    }
}

// A reward write that the server refuses ends the reward there: the close control comes back, the
// error says so, and nothing is shown that the server does not hold.
TEST_F(ResultRun, AFailedRewardWriteStillEndsThePage) {
    struct Case {
        int pass;  // the diamond write, then the life write
        std::string cash;
        bool livesWritten;
    };
    const Case cases[] = {{0, "2", false}, {1, "3", false}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pass);
        player("reward" + std::to_string(n++), {{"xp", "1518"}, {"life", "4:0:{now}"}, {"cash", "2"}});
        toLobby();
        startGame(5);
        const std::string lifeBefore = stored("life");  // after the game took one
        endGame({.score = 20000, .coin = 300, .clearCount = 5});
        ASSERT_TRUE(settled());
        ASSERT_TRUE(idle());
        failAfter("updateQuery", c.pass, FailureKind::Fault);
        tapButton("result", result().btOk);
        ASSERT_TRUE(settle([&] { return result().state() == State::RewardDone; }));
        ASSERT_TRUE(idle());
        EXPECT_EQ(stored("cash"), c.cash);
        EXPECT_EQ(stored("life"), c.livesWritten ? "8:0:0" : lifeBefore);
        EXPECT_TRUE(result().closeBt->visible());
        ASSERT_TRUE(alert().isOpen());
        EXPECT_TRUE(alert().btOk->visible());
        EXPECT_FALSE(alert().btClose->visible());
        h->screenshot(shotPath("result-reward-failed-" + std::to_string(c.pass) + ".png"));
        h->tap(*alert().btOk);
        EXPECT_FALSE(alert().isOpen());
        h->tap(*result().closeBt);
        EXPECT_TRUE(game().mainPage->shown());
    }
}

// Play again while the best clear count is still on its way, then the next Start: the write and the
// analytics event carry the settled game, not the next one.
TEST_F(ResultRun, PlayAgainBeforeTheChainEndsKeepsTheSettledGame) {
    player("again", {{"highscore", "90000"}, {"xp", "100"}});
    toLobby();
    startGame(0);
    failAfter("updateQuery", 3, e2e::heldAnswer());
    endGame({.score = 3000,
             .coin = 240,
             .clearCount = 5,
             .clearBoss = true,
             .xpRate = 2,
             .useItemData = " 0,0,0,0,1,0,0"});
    ASSERT_TRUE(settled());
    EXPECT_EQ(calls.back().command, "updateCollection");
    EXPECT_TRUE(events("CLEAR_BOSS").empty());
    tapButton("result", result().btStart);
    startFromItemScreen([&] { server->releaseDelays(); });
    EXPECT_EQ(Config::_ins().useItemData, " 0,0,0,0,0,0,0");
    EXPECT_EQ(Config::_ins().gamePlayData->clearCount, 0);
    ASSERT_TRUE(idle());
    EXPECT_EQ(stored("collection"), "5");
    EXPECT_EQ(stored("xp"), "102");  // 1 earned, twice with the experience item
    // The witch was beaten in the settled game.
    EXPECT_TRUE(events("GAME_END").empty());
    const auto ends = events("CLEAR_BOSS");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_TRUE(ends[0][2].ends_with("-clear:5-coin:300-item: 0,0,0,0,1,0,0-score:3150")) << ends[0][2];
}

}  // namespace
