// A seeded 60-second game played headless by the greedy player, against real time: the rules and the
// player alone, and the simulation test as it runs, with every invariant checked after every frame and
// turn. Both play the same game, which the summaries prove.

#include <cstdio>
#include <cstdlib>

#include "BenchReport.h"
#include "SimGame.h"

namespace {

struct Played {
    double seconds = 0;  // wall time
    double gameSeconds = 0;
    std::string summary;
    std::string failure;
};

Played play(bool checks) {
    SimGame::Setup setup;
    setup.rulesSeed = 1;
    setup.bot = SimGame::Bot::Greedy;
    setup.checks = checks;
    const double start = bench::nowSeconds();
    SimGame game(setup);
    const SimGame::Summary summary = game.run();
    Played p;
    p.seconds = bench::nowSeconds() - start;
    p.gameSeconds = static_cast<double>(summary.frames) / 60.0;
    p.summary = summary.str();
    p.failure = game.failure;
    return p;
}

}  // namespace

int main() {
    // BENCH_SIM_PROFILE=1 plays only games without checks, for a profiler to look at the rules alone.
    if (const char* p = std::getenv("BENCH_SIM_PROFILE"); p && *p == '1') {
        for (int i = bench::repeats(3); i > 0; --i)
            play(false);
        return 0;
    }
    bench::Report report("sim");
    const int n = bench::repeats(7);
    bench::Series rules, checked, rulesMs, checkedMs;
    std::string first;
    play(false);  // warms caches and the allocator
    for (int i = 0; i < n; ++i) {
        // Side by side, in turn, so that a drift of the machine's speed moves both.
        const Played a = play(false);
        const Played b = play(true);
        if (!b.failure.empty()) {
            report.failed("the checked game broke an invariant: " + b.failure);
            return report.exit();
        }
        if (a.summary != b.summary) {
            report.failed("the two games differ: " + a.summary + " / " + b.summary);
            return report.exit();
        }
        first = a.summary;
        rules.add(a.gameSeconds / a.seconds);
        checked.add(b.gameSeconds / b.seconds);
        rulesMs.add(a.seconds * 1000);
        checkedMs.add(b.seconds * 1000);
    }
    report.note("greedy player, seed 1: " + first);
    report.figure("one game, the rules and the player alone", rulesMs, "ms");
    report.figure("one game, with the invariant checks", checkedMs, "ms");
    report.figure("rules alone against real time", rules, "x", bench::atLeast(3000));
    report.figure("with the invariant checks against real time", checked, "x", bench::atLeast(1000));
    return report.exit();
}
