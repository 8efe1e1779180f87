#include <gtest/gtest.h>

#include "SimGame.h"
#include "board/controller/GameLoopManager.h"

namespace {

using Bot = SimGame::Bot;

TEST(SimScenarios, QuietGame) {
    SimGame::Setup s;
    s.bot = Bot::Idle;
    SimGame g(s);
    g.begin();
    std::vector<std::string> start;
    for (int i = 0; i < 80; ++i) start.push_back(g.world().code(i % 8, i / 8));
    EXPECT_EQ(Random::rules().draws(), 58u);
    std::int64_t overAt = -1;
    while (!g.over && g.failure.empty() && g.world().frame() < 5000) {
        g.step();
        if (g.over && overAt < 0) overAt = g.world().clock->loopCalls();
    }
    g.finish();
    ASSERT_EQ(g.failure, "");
    EXPECT_EQ(overAt, 3600);
    EXPECT_EQ(g.world().frame(), s.startFrame + 3600);
    EXPECT_EQ(g.summary.score, 0);
    EXPECT_EQ(g.summary.turns, 0);
    EXPECT_EQ(Random::rules().draws(), 58u);
    for (int i = 0; i < 80; ++i) EXPECT_EQ(g.world().code(i % 8, i / 8), start[static_cast<size_t>(i)]);
    EXPECT_FALSE(Config::GAMMING);
}

TEST(SimScenarios, GreedyRuns) {
    for (std::uint64_t seed = 1; seed <= 5; ++seed) {
        SimGame::Setup s;
        s.rulesSeed = seed;
        SimGame g(s);
        SimGame::Summary sum = g.run();
        EXPECT_EQ(g.failure, "") << seed;
        std::cout << seed << ": " << sum.str() << "\n";
    }
}

}  // namespace
