/*
 * Plays whole games through SimGame and holds them to exact results. A Setup chooses the seeds,
 * the bot and the hooks; run() plays to the end, while QuietGame goes through begin(), step() and
 * finish() itself so that it can look at the world in between. The greedy game of rules seed 1 is
 * the common yardstick: its rule hash and its 4430 frames come back in the later tests, so a
 * changed baseline has to be carried over there too.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "SimGame.h"
#include "board/controller/GameLoopManager.h"

namespace {

using Bot = SimGame::Bot;

// With nobody tapping, a game may change nothing: the score stays 0, the cells keep their codes
// and no rule randomness is drawn after begin().
TEST(SimScenarios, QuietGame) {
    SimGame::Setup s;
    s.bot = Bot::Idle;
    SimGame g(s);
    g.begin();
    // A snapshot row by row: index 13 is column 5 of row 1.
    std::vector<std::string> start;
    for (int i = 0; i < 80; ++i)
        start.push_back(g.world().code(i % 8, i / 8));
    EXPECT_EQ(Random::rules().draws(), 58u);
    std::int64_t overAt = -1;
    // The frame limit ends the loop when the game never finishes; overAt then stays -1 and fails
    // the check below.
    while (!g.over && g.failure.empty() && g.world().frame() < 5000) {
        g.step();
        if (g.over && overAt < 0) overAt = g.world().clock->loopCalls();
    }
    g.finish();
    ASSERT_EQ(g.failure, "");
    EXPECT_EQ(overAt, 3600);
    // 3600 frames at 60 per second are the 60 seconds of an unextended game.
    EXPECT_EQ(g.world().frame(), s.startFrame + 3600);
    EXPECT_EQ(g.summary.score, 0);
    EXPECT_EQ(g.summary.turns, 0);
    EXPECT_EQ(Random::rules().draws(), 58u);
    for (int i = 0; i < 80; ++i)
        EXPECT_EQ(g.world().code(i % 8, i / 8), start[static_cast<size_t>(i)]);
    EXPECT_FALSE(Config::GAMMING);
}

// Golden summaries: a regression net, changed only deliberately.
TEST(SimScenarios, GreedyBaseline) {
    const char* golden[] = {
        "score=728890 coin=444 clearCount=12 clearLineNum=12 clearBoss=0 turns=696 misses=0 shields=3 "
        "waves=12 "
        "frames=4430 grid=881bbe7dee588cf6 rules=86faa0e615db2a37",
        "score=930884 coin=533 clearCount=14 clearLineNum=14 clearBoss=0 turns=717 misses=0 shields=3 "
        "waves=14 "
        "frames=4575 grid=94dafe7efc9078cd rules=fc1c7602b62041e6",
        "score=696627 coin=445 clearCount=12 clearLineNum=12 clearBoss=0 turns=695 misses=0 shields=3 "
        "waves=12 "
        "frames=4430 grid=c1c9601c0db76a87 rules=cb1f51fff97e4a20",
        "score=748221 coin=488 clearCount=13 clearLineNum=13 clearBoss=0 turns=702 misses=0 shields=3 "
        "waves=13 "
        "frames=4470 grid=e074e9b7331fd73a rules=ef428417fd7ea082",
        "score=956624 coin=531 clearCount=14 clearLineNum=14 clearBoss=0 turns=718 misses=0 shields=3 "
        "waves=14 "
        "frames=4575 grid=9b513184eee22ac8 rules=8e9850bdaa15dc49",
    };
    // Seeds start at 1 and the array at 0, hence golden[seed - 1].
    for (std::uint64_t seed = 1; seed <= 5; ++seed) {
        SimGame::Setup s;
        s.rulesSeed = seed;
        SimGame g(s);
        SimGame::Summary sum = g.run();
        ASSERT_EQ(g.failure, "") << seed;
        EXPECT_EQ(sum.str(), golden[seed - 1]) << seed;
        EXPECT_GE(sum.clearCount, 2);
        // Each wave change holds the clock for its 650 ms.
        EXPECT_EQ(g.world().clock->waitedMs(), 650 * sum.waveChanges) << seed;
    }
}

// Pausing during a removal and again during a rise changes no rule and counts no paused time.
TEST(SimScenarios, PauseKeepsTheRules) {
    SimGame::Setup s;
    s.rulesSeed = 1;
    int pauses = 0;
    std::vector<std::pair<double, double>> frozen;
    s.afterFrame = [&](SimGame& g) {
        SimWorld& w = g.world();
        // Frames already paused or inside a wave change are passed over, so both pauses fall into
        // ordinary play.
        if (g.paused() || w.wave->running()) return;
        bool rising = false;
        // A block image still registered with the loop is taken as moving.
        for (int i = 0; i < 80; ++i)
            rising |= GameLoopManager::_ins().hasUnit(&w.view().blockViewData.getBlock(i));
        // The counter admits each condition once: the first pause needs a removal after frame 100,
        // the second needs moving blocks without a removal after frame 1500.
        if ((pauses == 0 && w.frame() > 100 && w.view().isRemoving()) ||
            (pauses == 1 && w.frame() > 1500 && rising && !w.view().isRemoving())) {
            ++pauses;
            g.requestPause(600);
        }
    };
    SimGame g(s);
    SimGame::Summary sum = g.run();
    ASSERT_EQ(g.failure, "");
    EXPECT_EQ(pauses, 2);
    // 600 frames last 600 * 1000 / 60 = 10000 ms, twice.
    EXPECT_EQ(g.world().clock->pausedMs(), 2 * 10000);
    EXPECT_EQ(sum.ruleHash, 0x86faa0e615db2a37u);  // the greedy baseline of seed 1
    // Paused frames do count as frames: 4430 + 2 * 600 = 5630, though the rule hash above stays
    // the same.
    EXPECT_EQ(sum.frames, 4430 + 1200);
}

// The time-over window's one offer: 15 more seconds once, nothing the second time.
TEST(SimScenarios, ExtensionOnce) {
    SimGame::Setup s;
    s.rulesSeed = 1;
    s.buyExtension = true;
    SimGame g(s);
    SimGame::Summary sum = g.run();
    ASSERT_EQ(g.failure, "");
    EXPECT_EQ(g.world().timeOvers, 2);
    EXPECT_EQ(g.world().play().replayCount, 0);
    // 15 seconds are 900 frames; this is a lower bound because the longer game can also hold more
    // wave changes.
    EXPECT_GE(sum.frames, 4430 + 900);
    EXPECT_FALSE(Config::GAMMING);
}

// Equal seeds must repeat the summary and the event log, another cosmetic seed may not touch the
// rule results, and another rules seed must change them.
TEST(SimScenarios, Determinism) {
    SimGame::Setup s;
    s.rulesSeed = 3;
    SimGame a(s), b(s);
    SimGame::Summary first = a.run(), second = b.run();
    EXPECT_EQ(first.str(), second.str());
    EXPECT_EQ(first.logHash, second.logHash);
    s.cosmeticSeed = 77;
    SimGame c(s);
    SimGame::Summary cosmetic = c.run();
    EXPECT_EQ(cosmetic.ruleHash, first.ruleHash);
    EXPECT_EQ(cosmetic.score, first.score);
    EXPECT_EQ(cosmetic.coin, first.coin);
    s.cosmeticSeed = 1;
    s.rulesSeed = 4;
    SimGame d(s);
    EXPECT_NE(d.run().ruleHash, first.ruleHash);
}

}  // namespace
