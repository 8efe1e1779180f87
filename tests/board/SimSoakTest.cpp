#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "SimGame.h"

// Many seeded games under the sanitizers, invariants only. SOAK_SHARD (0 to SOAK_SHARDS - 1) picks every
// SOAK_SHARDS-th seed so that CTest runs the shards side by side; SOAK_SEEDS raises the count by hand.
namespace {

int envInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

TEST(SimSoak, RandomTappersAndGreedyPlayers) {
    const int shards = envInt("SOAK_SHARDS", 1);
    const int shard = envInt("SOAK_SHARD", 0);
    const int seeds = envInt("SOAK_SEEDS", 200);
    for (int i = shard; i < seeds; i += shards) {
        SimGame::Setup s;
        s.rulesSeed = 100 + static_cast<std::uint64_t>(i);
        s.botSeed = s.rulesSeed;
        s.cosmeticSeed = 7 + static_cast<std::uint64_t>(i);
        s.pet = i % 7;
        s.petLevel = 1 + (i / 7) % 5;
        s.lvtime = (i * 7) % 20;
        s.lvflower = (i * 3) % 20;
        // The first hundred: random taps everywhere; then start-item combinations, one game in eight greedy
        // and one in sixteen item-first.
        if (i >= 100) {
            for (int item = 0; item < 7; ++item)
                s.items[static_cast<size_t>(item)] = ((i * 37) >> item) & 1;
        }
        s.bot = SimGame::Bot::Random;
        if (i >= 100 && (i / 4) % 8 == 0) s.bot = SimGame::Bot::Greedy;
        if (i >= 100 && (i / 4) % 16 == 4) s.bot = SimGame::Bot::ItemFirst;
        SimGame g(s);
        g.run();
        ASSERT_EQ(g.failure, "") << "seed " << s.rulesSeed << " bot " << static_cast<int>(s.bot);
        if (s.bot == SimGame::Bot::Random && i < 100) {
            EXPECT_GT(g.taps, 300) << s.rulesSeed;
        }
    }
}

}  // namespace
