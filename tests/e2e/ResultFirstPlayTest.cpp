// The first-play flag that a result sets, at the edge of 1000 points.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/e2e/ResultRun.h"

namespace {

using e2e::ResultRun;

// A settled score of 999 asks for the tutorial before the next game; 1000 does not. The settled score
// is the game's score with the level bonus, here 1 % at level 1.
TEST_F(ResultRun, UnderAThousandSettledPointsTheTutorialComesBack) {
    struct Case {
        double score;
        double settled;
        bool tutorialAgain;
    };
    for (const Case& c : {Case{989, 999, true}, Case{990, 1000, false}}) {
        SCOPED_TRACE(c.settled);
        player("learner" + std::to_string(static_cast<int>(c.settled)), {{"life", "5:0:0"}});
        toLobby();
        startGame(0);  // the first game brings the tutorial, which clears the flag
        ASSERT_EQ(store->get("isFirst"), nlohmann::json(false));
        endGame({.score = c.score});
        ASSERT_EQ(result().resultScore, c.settled);
        EXPECT_EQ(store->get("isFirst"), nlohmann::json(c.tutorialAgain));
        EXPECT_EQ(result().rewardLevelUpText->filters(), Config::getBitmapFilter());
        ASSERT_TRUE(settled());
    }
}

}  // namespace
