#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "data/LevelXP.h"
#include "pages/main/LifeManager.h"
#include "tests/e2e/ResultRun.h"

namespace {

using e2e::digits;
using e2e::ResultRun;
using Call = ResultRun::Call;
using State = ResultWindow::State;

const std::regex SUMMARY_TIME("^\\d\\d:\\d\\d:\\d\\d-");

// The reading's game: pet 5, 20,000 points at level 10 with 4 lives. Every step waits for the one
// before; the rows and controls come with the mission count's answer; the first OK opens the reward
// page, which grants 1 diamond and then 5 lives before its close control returns.
TEST_F(ResultRun, ANewHighScoreAndALevelUpSettleInOrderThenTheRewardPage) {
    player("mirel",
           {{"xp", "1518"}, {"life", "4:0:{now}"}, {"coin", "3000"}, {"cash", "2"}, {"pet", "1000010"}});
    toLobby();
    startGame(5);
    endGame({.score = 20000, .coin = 300, .clearCount = 5});
    EXPECT_EQ(result().preLevel, 10);
    EXPECT_EQ(result().resultScore, 22000);
    ASSERT_TRUE(result().shown());
    EXPECT_TRUE(result().clearMonText->visible());
    EXPECT_EQ(result().clearMonText->text(), "BEST : 1 - NOW : 6");
    EXPECT_FALSE(topBar().added());
    ASSERT_TRUE(settled());

    const std::string day = std::to_string(today());
    EXPECT_EQ(calls, (std::vector<Call>{{"updateHighScore", {"22000", "5"}},
                                        {"getTop100", {}},
                                        {"updateCoin", {"3510"}},
                                        {"updateXP", {"1521"}},
                                        {"updateDayCountEvent", {day + ":5:0"}},
                                        {"updateCollection", {"5"}}}));  // queued as the screen arms
    EXPECT_TRUE(result().isHighScore);
    EXPECT_TRUE(result().isLevelup);
    EXPECT_TRUE(result().btOk->visible() && result().btOk->enabled());
    EXPECT_FALSE(result().btStart->visible() || result().btStart->enabled());
    EXPECT_TRUE(result().closeBt->visible());
    EXPECT_FALSE(result().loading->parent());
    EXPECT_TRUE(result().views.at("bestscore_img")->visible());
    EXPECT_FALSE(result().views.at("resultText")->visible());
    EXPECT_EQ(result().rankingText->text(), "친구순위:1위\n전체순위:1위");
    EXPECT_EQ(digits(*result().infoViews->scoreNum), "22,000");
    EXPECT_EQ(digits(*result().infoViews->coinNum), "510");
    EXPECT_EQ(digits(*result().infoViews->xpNum), "5");
    // The rows show the new level's rates; the bonuses were those of level 10.
    EXPECT_EQ(result().infoViews->bonusScore->text(), "+ LEVEL:11%");
    EXPECT_EQ(result().infoViews->bonusCoin->text(), "+ LEVEL:22%, Pet:50%");
    EXPECT_EQ(result().infoViews->bonusXP->text(), "+ Pet:150%");
    EXPECT_EQ(result().infoViews->nextXP->text(), "다음 레벨까지:2,089");
    EXPECT_TRUE(topBar().added());
    EXPECT_EQ(digits(*topBar().coinNum), "3,510");
    EXPECT_EQ(digits(*topBar().levelNum), "11");
    EXPECT_EQ(topBar().infoXpRate->text(), "0%");
    h->screenshot(shotPath("result-best-levelup.png"));

    ASSERT_TRUE(idle());
    EXPECT_EQ(calls.size(), 6u);
    EXPECT_EQ(stored("highscore"), "22000");
    EXPECT_EQ(stored("petType"), "5");
    EXPECT_EQ(stored("coin"), "3510");
    EXPECT_EQ(stored("xp"), "1521");
    EXPECT_EQ(stored("daycount"), day + ":5:0");
    EXPECT_EQ(stored("collection"), "5");
    const auto ends = events("GAME_END");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0][1], "mirel");
    EXPECT_TRUE(std::regex_search(ends[0][2], SUMMARY_TIME)) << ends[0][2];
    EXPECT_TRUE(ends[0][2].ends_with("-clear:5-coin:500-item: 0,0,0,0,0,0,0-score:22000")) << ends[0][2];

    // The reward page: only the story button reacts until both writes have answered.
    clearCalls();
    h->tap(*result().btOk);
    EXPECT_EQ(result().state(), State::RewardWaiting);
    EXPECT_FALSE(result().isLevelup);
    EXPECT_FALSE(result().closeBt->visible());
    EXPECT_FALSE(result().btOk->visible() || result().btStart->visible());
    EXPECT_TRUE(result().loading->visible());
    EXPECT_FALSE(result().monsterClearBase->visible());
    EXPECT_FALSE(result().infoViews->scoreNum->visible());
    EXPECT_TRUE(result().storyBt->visible());
    EXPECT_EQ(result().rewardLevelUpText->text(), "레벨업 보상! : 다이아1개, 새싹 5개");
    EXPECT_EQ(result().rewardLevelUpSubText->text(), "+UP : 점수 11%, 코인 22%, 블럭파워 22%");
    ASSERT_TRUE(settle([&] { return result().state() == State::RewardDone; }));
    // 4 lives, one spent on the game, 5 granted.
    EXPECT_EQ(calls, (std::vector<Call>{{"updateCash", {"3"}}, {"updateLife", {"8:0:0"}}}));
    EXPECT_EQ(stored("cash"), "3");
    EXPECT_EQ(stored("life"), "8:0:0");
    EXPECT_EQ(digits(*topBar().diaNum), "3");
    EXPECT_TRUE(result().closeBt->visible());
    EXPECT_FALSE(result().loading->parent());
    const auto levelUps = events("LEVELUP");
    ASSERT_EQ(levelUps.size(), 1u);
    EXPECT_EQ(levelUps[0], (std::vector<std::string>{"LEVELUP", "mirel", "11"}));
    EXPECT_FALSE(alert().isOpen());
    h->screenshot(shotPath("result-reward.png"));

    // Each touch of the story button posts again.
    h->tap(*result().storyBt);
    h->tap(*result().storyBt);
    EXPECT_EQ(events("UP_STORY").size(), 2u);
    EXPECT_EQ(h->fakes().urls->opened.size(), 2u);
    EXPECT_TRUE(h->fakes().urls->opened.back().starts_with("storylink://posting?"));

    h->tap(*result().closeBt);
    EXPECT_FALSE(result().shown());
    EXPECT_TRUE(game().mainPage->shown());
    EXPECT_TRUE(game().nowMain);
    EXPECT_EQ(Config::_ins().gamePlayData->score, 0);  // reset for the next game
    ASSERT_TRUE(idle());
    EXPECT_EQ(stored("cash"), "3");  // nothing granted twice
    EXPECT_EQ(events("LEVELUP").size(), 1u);
}

// No new high score: saveHighScore answers at once, so the coin write is already in flight when the
// screen has opened, with the rank text shown. A mission already claimed today and a clear count equal
// to the best write nothing; play again leads to the item screen with the top bar still shown.
TEST_F(ResultRun, WithoutANewHighScoreTheCoinsGoFirstAndPlayAgainLeadsToTheItemScreen) {
    player("plain",
           {{"highscore", "50000"}, {"xp", "100"}, {"daycount", "{today}:40:1"}, {"collection", "3"}});
    toLobby();
    startGame(0);
    endGame({.score = 1000, .coin = 100, .clearCount = 3});
    EXPECT_EQ(commands(), std::vector<std::string>{"updateCoin"});
    EXPECT_TRUE(result().rankingText->visible());
    EXPECT_EQ(result().resultScore, 1050);
    ASSERT_TRUE(settled());
    game().endGameAlert();  // the same game ended again
    game().viewResult();    // the screen asked to open again while it shows
    ASSERT_TRUE(idle());
    EXPECT_EQ(calls, (std::vector<Call>{{"updateCoin", {"3110"}}, {"updateXP", {"101"}}}));
    EXPECT_EQ(stored("highscore"), "50000");
    EXPECT_EQ(stored("daycount"), std::to_string(today()) + ":40:1");
    EXPECT_EQ(stored("collection"), "3");
    EXPECT_FALSE(result().isHighScore);
    EXPECT_TRUE(result().views.at("resultText")->visible());
    EXPECT_FALSE(result().views.at("bestscore_img")->visible());
    EXPECT_TRUE(result().btStart->visible() && result().btStart->enabled());
    EXPECT_FALSE(result().btOk->visible());
    EXPECT_EQ(result().clearMonText->text(), "BEST : 4 - NOW : 4");
    ASSERT_EQ(events("GAME_END").size(), 1u);
    EXPECT_TRUE(events("GAME_END")[0][2].ends_with("-clear:3-coin:100-item: 0,0,0,0,0,0,0-score:1050"));
    h->screenshot(shotPath("result-plain.png"));

    tapButton("result", result().btStart);
    EXPECT_FALSE(result().shown());
    EXPECT_TRUE(game().selectMap->shown());
    EXPECT_FALSE(game().mainPage->shown());
    EXPECT_TRUE(topBar().added());
    EXPECT_EQ(Config::_ins().gamePlayData->score, 0);
    EXPECT_EQ(Config::_ins().gamePlayData->clearCount, 0);
    // A result of 1000 points or more asks for no tutorial before the next game.
    startFromItemScreen();
    EXPECT_FALSE(game().helpWindow->shown());
}

// A game ended before play: 0 points earn 1 experience and no high score; the first-play flag brings
// the tutorial back; with no lives left only OK shows, and it leads to the lobby.
TEST_F(ResultRun, AGameEndedBeforePlayEarnsOneAndWithoutLivesOnlyOKLeadsOn) {
    player("early", {{"xp", "100"}, {"life", "1:0:{now}"}});  // the game takes the last life
    toLobby();
    startGame(0);
    Config::_ins().levelRef->level = 0;  // not read yet: it must not count as a level-up
    endGame({});
    EXPECT_EQ(result().preLevel, 5);
    ASSERT_TRUE(settled());
    ASSERT_TRUE(idle());
    const std::string day = std::to_string(today());
    EXPECT_EQ(calls,
              (std::vector<Call>{
                  {"updateCoin", {"3000"}}, {"updateXP", {"101"}}, {"updateDayCountEvent", {day + ":0:0"}}}));
    EXPECT_EQ(stored("highscore"), "0");
    EXPECT_EQ(stored("xp"), "101");
    EXPECT_EQ(result().rankingText->text(), "친구순위:1위\n전체순위:100+위 ");
    EXPECT_TRUE(result().btOk->visible());
    EXPECT_FALSE(result().btStart->visible());
    EXPECT_FALSE(result().isLevelup);
    h->screenshot(shotPath("result-first-wave.png"));

    tapButton("result", result().btOk);
    EXPECT_FALSE(result().shown());
    EXPECT_TRUE(game().mainPage->shown());
    EXPECT_TRUE(topBar().added());
    EXPECT_TRUE(events("LEVELUP").empty());
    // The last life was spent: the lobby gives one back once its 15 minutes have passed.
    h->advance(15 * 60 * 1000);
    ASSERT_TRUE(until([&] { return game().mainPage->lifeManager->getLifeNum() == 1; }));
    tapButton("lobby", game().mainPage->btStart);
    h->advance(1400);
    tapButton("item screen", game().selectMap->btStart);
    EXPECT_TRUE(game().helpWindow->shown());
}

// The top bar over the lobby: the stored coins with their commas, the diamonds and the level, the
// coins left after chosen items (negative with its sign), and a second start that only redraws.
TEST_F(ResultRun, TheTopBarShowsThePlayersFiguresOverTheLobby) {
    player("figures", {{"coin", "1234567"}, {"cash", "12"}, {"xp", "2565"}});
    toLobby();
    ASSERT_TRUE(topBar().added());
    EXPECT_EQ(Config::_ins().topUI, &topBar());
    EXPECT_EQ(digits(*topBar().coinNum), "1,234,567");
    EXPECT_EQ(digits(*topBar().diaNum), "12");
    EXPECT_EQ(digits(*topBar().levelNum), "11");
    const LevelXP& levels = *Config::_ins().levelRef;
    EXPECT_EQ(topBar().infoXpRate->text(), std::to_string(levels.rateNextXP) + "%");
    EXPECT_EQ(topBar().levelGauge->currentFrame(), levels.rateNextLevel - 1);
    h->screenshot(shotPath("topbar-lobby.png"));

    // Start items worth 1,500 coins more than the player holds.
    Config::_ins().gamePlayData->setItemUsePrice("item1", 1234567 + 1500);
    EXPECT_EQ(digits(*topBar().coinNum), "-1,500");
    topBar().updateView();
    EXPECT_EQ(digits(*topBar().coinNum), "1,234,567");
    topBar().startEvent();
    int bars = 0;
    for (const auto& child : game().uiLayer->children())
        bars += child.get() == &topBar();
    EXPECT_EQ(bars, 1);
    // Touches pass through the bar to the lobby beneath.
    const engine::DisplayObject* hit = h->stage().hitTest(engine::Point{60, 16});
    EXPECT_FALSE(hit && topBar().contains(hit));

    tapButton("lobby", game().mainPage->btStart);
    h->advance(1400);
    EXPECT_TRUE(topBar().added());  // it stays over the item screen
    tapButton("item screen", game().selectMap->btStart);
    EXPECT_FALSE(topBar().added());  // and leaves with the game (or the tutorial before it)
}

}  // namespace
