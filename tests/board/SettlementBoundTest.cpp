#include <gtest/gtest.h>

#include <algorithm>

#include "SimGame.h"
#include "pages/resultGame/ResultRewards.h"
#include "server/Methods.h"

namespace {

using Bot = SimGame::Bot;
namespace limits = gameserver::limits;

// The game server settles a game's best score, experience and best clear count only within bounds that
// grow with the time since the game started, up to one game's most (limits:: in server/Methods.h). The
// best player the simulation has, playing the strongest games, stays within them at every moment, with
// the margin they were set with: the highest scorer (the first pet, items first) and the fastest boss
// hunter (the second pet), each pet at level 5 with both upgrades at 19, every start item, a tap on every
// frame and the 15 bought seconds, settled at level 50 with the experience item.
TEST(SettlementBound, TheBestPlayerStaysWithinTheServersBounds) {
    const struct {
        int pet;
        Bot bot;
    } players[] = {{0, Bot::ItemFirst}, {1, Bot::BossHunter}};
    for (const auto& p : players) {
        for (std::uint64_t seed : {1u, 8u}) {
            SCOPED_TRACE(testing::Message() << "pet " << p.pet << " seed " << seed);
            SimGame::Setup s;
            s.rulesSeed = s.botSeed = seed;
            s.pet = p.pet;
            s.petLevel = 5;
            s.lvtime = s.lvflower = 19;
            s.items.fill(true);
            s.bot = p.bot;
            s.tapEvery = 1;
            s.buyExtension = true;
            s.checks = false;
            std::vector<std::string> beyond;
            s.afterFrame = [&](SimGame& g) {
                const std::int64_t frame = g.world().frame();
                if (frame % 30 != 0) return;
                // Counted from the clock's start, though the server's settlement opened before it, at the
                // life spent during the start sequence.
                const std::int64_t ms = std::max<std::int64_t>(0, (frame - s.startFrame) * 1000 / 60);
                const auto score = static_cast<long long>(g.world().play().score);
                const long long settled = score + ResultRewards::bonusScoreOf(50, score);
                const long long xp = ResultRewards::compute(1, score, 0, p.pet, 2).resultXP;
                const auto clears = static_cast<long long>(g.world().play().clearCount);
                if (settled > limits::settledScoreWithin(ms) || xp > limits::settledXpWithin(ms) ||
                    clears > limits::settledClearsWithin(ms))
                    beyond.push_back("frame " + std::to_string(frame) + ": " + std::to_string(settled) + " " +
                                     std::to_string(xp) + " " + std::to_string(clears));
            };
            SimGame g(s);
            SimGame::Summary sum = g.run(40000);
            EXPECT_TRUE(beyond.empty()) << beyond.front();
            const auto score = static_cast<long long>(sum.score);
            EXPECT_LE(2 * (score + ResultRewards::bonusScoreOf(50, score)), limits::kBestScoreMax);
            EXPECT_LE(2 * static_cast<long long>(sum.clearCount), limits::kBestClearsMax);
            EXPECT_GT(sum.frames, 60 * 60) << "a whole game, drawn out by its bonus seconds";
        }
    }
}

}  // namespace
