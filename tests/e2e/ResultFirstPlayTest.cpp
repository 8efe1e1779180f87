// The first-play flag that a result sets, at the edge of 1000 points.
#include <gtest/gtest.h>

#include "tests/e2e/ResultRun.h"

namespace {

using e2e::ResultRun;

// A settled score of 999 asks for the tutorial before the next game; 1000 does not. The settled score
// is the game's score with the level bonus, here 1 % at level 1.
TEST_F(ResultRun, UnderAThousandSettledPointsTheTutorialComesBack) {
    player("learner", {{"life", "5:0:0"}});
    toLobby();
    startGame(0);  // the first game brings the tutorial, which clears the flag
    ASSERT_EQ(store->get("isFirst"), nlohmann::json(false));
    endGame({.score = 989});
    ASSERT_EQ(result().resultScore, 999);
    EXPECT_EQ(store->get("isFirst"), nlohmann::json(true));
    EXPECT_EQ(result().rewardLevelUpText->filters(), Config::getBitmapFilter());
    ASSERT_TRUE(settled());
    h->tap(*result().btStart);  // play again
    h->advance(700);
    startFromItemScreen();  // through the tutorial once more
    ASSERT_EQ(store->get("isFirst"), nlohmann::json(false));

    endGame({.score = 990});
    ASSERT_EQ(result().resultScore, 1000);
    EXPECT_EQ(store->get("isFirst"), nlohmann::json(false));
    ASSERT_TRUE(settled());
}

}  // namespace
