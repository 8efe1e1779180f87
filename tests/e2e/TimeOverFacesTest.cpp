// The time-over window's faces: the boss and its badge in the offer, and the farewell's layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/GamePlayData.h"
#include "pages/alertWin/AlertText.h"
#include "tests/e2e/GameScreenRun.h"

namespace {

class TimeOverFaces : public e2e::GameScreenRun {
protected:
    GameOver& window() { return *screen().hud().gameOver; }
    engine::Image& control(const char* name) { return window().control(name); }
    GamePlayData& play() { return *Config::_ins().gamePlayData; }
};

// The offer shows the boss being fought, gloating: the witch in the art of her cycle, as the board shows
// her. The badge says "NEW" only for more bosses than the best game beat; as many as that is no record.
TEST_F(TimeOverFaces, TheOfferShowsTheBossOfTheWaveAndANewBadgeOnlyForARecord) {
    newPlayer("device-faces", "faces", {{"highscore", "900"}});
    startGame();
    ASSERT_TRUE(toTimeOver());
    EXPECT_EQ(window().infoScore->filters(), Config::getBitmapFilter(2));
    struct Case {
        int cleared;
        std::string best;
        std::string portrait, badge;
    };
    const std::vector<Case> cases = {
        {5, "5", "mon06o", "popSmile"},   {6, "5", "mon07o", "popNew"},   {0, "", "mon01o", "popSmile"},
        {18, "30", "mon19o", "popSmile"}, {37, "30", "mon20o", "popNew"}, {56, "60", "mon21o", "popSmile"},
        {75, "60-3", "mon21o", "popNew"}, {19, "18", "mon01o", "popNew"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cleared);
        setCached("collection", c.best);
        play().clearCount = c.cleared;
        play().clearLineNum = c.cleared % 19;
        play().replayCount = 1;
        window().startEvent();
        EXPECT_TRUE(window().portrait->visible());
        EXPECT_TRUE(window().badge->visible());
        EXPECT_EQ(window().portrait->textureName(), c.portrait);
        EXPECT_EQ(window().badge->textureName(), c.badge);
    }
}

// A later run-out in the same game only says goodbye: one of the praising lines, the title lower and
// opaque, no offer, no countdown digit, no score and no boss; it closes after 180 frames.
TEST_F(TimeOverFaces, TheFarewellHasItsOwnLayout) {
    newPlayer("device-farewell", "farewell", {{"highscore", "900"}, {"collection", "3"}, {"cash", "5"}});
    startGame();
    ASSERT_TRUE(untilPlaying());
    play().clearCount = 7;
    ASSERT_TRUE(toTimeOver());
    const double offerTitle = control("ending3").y();
    EXPECT_DOUBLE_EQ(control("ending3").alpha(), 0.5);
    EXPECT_TRUE(window().portrait->visible());
    EXPECT_NE(window().infoScore->text(), "");
    h->tap(control("add15"));
    ASSERT_TRUE(until([&] { return !window().open() && Config::GAMMING; }));

    h->advance(timer().clock.remainingMs() + 100);
    ASSERT_TRUE(h->runUntil([&] { return GameLoopManager::_ins().hasUnit(&window()); }, 60));
    EXPECT_EQ(window().checkTime, GameOver::FAREWELL_FRAMES);
    const auto praise = AlertText::getInstance().getList(AlertText::TIMEOVER2);
    EXPECT_NE(std::find(praise.begin(), praise.end(), window().infoText->text()), praise.end());
    EXPECT_DOUBLE_EQ(control("ending3").y(), offerTitle + 40);
    EXPECT_DOUBLE_EQ(control("ending3").alpha(), 1);
    EXPECT_FALSE(control("add15").visible());
    EXPECT_FALSE(window().countDigit->visible());
    EXPECT_FALSE(window().infoScore->visible());
    EXPECT_EQ(window().infoScore->text(), "");
    EXPECT_FALSE(window().portrait->visible());
    EXPECT_FALSE(window().badge->visible());
    h->screenshot(shotPath("game-time-over-farewell.png"));
    h->step(GameOver::FAREWELL_FRAMES - 10);
    EXPECT_TRUE(GameLoopManager::_ins().hasUnit(&window()));
    h->step(10);
    EXPECT_FALSE(GameLoopManager::_ins().hasUnit(&window()));
}

}  // namespace
