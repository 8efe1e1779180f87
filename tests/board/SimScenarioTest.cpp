/*
 * Plays whole seeded games through SimGame and checks single rules that the invariants run on
 * every frame do not cover. A test fills a Setup with a fixed rulesSeed and, where it must steer
 * the game, adds callbacks: onStart changes the opening state, script runs in the gap before a
 * frame and either taps or holds the bot back, and afterFrame compares the result with values
 * script read in that gap. The callbacks capture the test's locals by reference and record flags
 * or problem strings, which are asserted once the game has ended. Failure is asserted first,
 * because a broken invariant stops the game early and makes the later expectations meaningless.
 * Config and the GameLoopManager instance are shared by all games, so the games run one after
 * another.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "SimGame.h"
#include "board/controller/GameLoopManager.h"
#include "data/Score.h"

namespace {

using Bot = SimGame::Bot;

// Walks the 80 cells row by row: index i is column i % 8 and row i / 8, so 13 is column 5, row 1.
int itemsOnBoard(SimWorld& w, const std::string& code) {
    int n = 0;
    for (int i = 0; i < 80; ++i)
        n += w.code(i % 8, i / 8) == code;
    return n;
}

// Shields: misers' misses spend the shields, each clearing the same-colour area; the next miss breaks
// the combo and turns hint mode on; the first later hit ends it.
TEST(SimScenario, Shields) {
    for (bool shieldItem : {false, true}) {
        const int shields = shieldItem ? 10 : 3;
        SimGame::Setup s;
        s.rulesSeed = 7;
        s.items[0] = shieldItem;
        s.bot = Bot::Greedy;
        int miserTaps = 0;
        bool hintEnded = false, hintOn = false;
        // Takes the first shields + 2 miser taps: the shielded misses, the miss that breaks the
        // combo, and one more. After that it returns false, so the greedy bot plays on and its
        // hits can end hint mode.
        s.script = [&](SimGame& g) {
            if (miserTaps >= shields + 2 || !Config::GAMMING || Config::WAITING) return false;
            auto c = g.miserChoice();
            if (!c) return false;
            g.tap(c->first, c->second);
            ++miserTaps;
            return true;
        };
        // hintOn stays set once hint mode has been seen. The end counts only with a combo of at
        // least 1, so hint mode going off without a hit does not pass for the expected ending.
        s.afterFrame = [&](SimGame& g) {
            if (g.world().config().easeViewMode) hintOn = true;
            if (hintOn && !g.world().config().easeViewMode && g.world().play().comboCount >= 1)
                hintEnded = true;
        };
        // SimGame takes the Setup by value, so the callbacks must be in place before this line;
        // later changes to s would not reach the game.
        SimGame g(s);
        g.begin();
        EXPECT_EQ(g.world().config().defenceNum, shields);
        EXPECT_EQ(g.world().config().defenceBoomNum, shields);
        while (!g.over && g.failure.empty())
            g.step();
        g.finish();
        ASSERT_EQ(g.failure, "") << shieldItem;
        std::vector<std::string> misses;
        // rfind with position 0 is a starts-with test, so this keeps, in order, the log entries
        // that do not begin with "hit".
        for (const auto& t : g.tapLog) {
            if (t.rfind("hit", 0) != 0) misses.push_back(t);
        }
        ASSERT_GE(misses.size(), static_cast<size_t>(shields + 2));
        int colourTurns = 0;
        for (const auto& t : g.turns())
            colourTurns += t.removeType == "color";
        // At least, not exactly: each spent shield brings a "color" turn, but other turns of the
        // game may carry that type too.
        EXPECT_GE(colourTurns, shields);
        for (int i = 0; i < shields; ++i) {
            EXPECT_EQ(misses[static_cast<size_t>(i)].rfind("shield-item", 0), 0u) << misses[i];
        }
        // Index shields is the first miss with no shield left: entry 3 without the item, entry 10
        // with it. Its log text must also show the drop to 0.
        EXPECT_EQ(misses[static_cast<size_t>(shields)].rfind("miss", 0), 0u);
        EXPECT_NE(misses[static_cast<size_t>(shields)].find("->0"), std::string::npos);
        EXPECT_TRUE(hintOn);
        EXPECT_TRUE(hintEnded);
        EXPECT_EQ(g.summary.shieldsLeft, 0);
    }
}

// Combo thresholds and fire mode with the fifth pet at level 5.
TEST(SimScenario, ComboAndFire) {
    // The time bonus at a threshold grows with lvtime: 1000 + (0 + 1) * 100 = 1100 ms for 0, and
    // 3000 ms for 19.
    for (int lvtime : {0, 19}) {
        SimGame::Setup s;
        s.rulesSeed = 11;
        s.pet = 4;
        s.petLevel = 5;
        s.lvtime = lvtime;
        s.bot = Bot::Cautious;
        // Without shields the planned miss reaches fire mode instead of being absorbed.
        s.onStart = [](SimGame& g) {
            g.world().config().defenceNum = 0;
            g.world().config().defenceBoomNum = 0;
        };
        // The phases run in this order. The bot plays in ToThirty, ToSixtyFive and FireCombos; the
        // script blocks it in IdleFire, Miss and Rest.
        enum Phase { ToThirty, IdleFire, ToSixtyFive, FireCombos, Miss, Rest } phase = ToThirty;
        std::int64_t fireStart = -1, fireEnd = -1, remainingBefore = 0, idleUntil = 0, missFrom = 0;
        int itemFBefore = 0, thresholds = 0, givebacks = 0, fireBefore = 0;
        std::vector<std::string> problems;
        const std::int64_t bonus = 1000 + (lvtime + 1) * 100;
        s.script = [&](SimGame& g) {
            SimWorld& w = g.world();
            // These three readings are the state just before the next frame; afterFrame measures
            // that frame's changes against them.
            remainingBefore = w.clock->remainingMs();
            itemFBefore = itemsOnBoard(w, "itemF");
            fireBefore = w.fire->frame();
            if (phase == IdleFire || phase == Rest) return true;
            if (phase == Miss && Config::GAMMING && !Config::WAITING) {
                auto c = g.miserChoice();
                if (c) {
                    // A miss during fire costs the fire but not the count, and both must already
                    // hold when tap() returns, before another frame runs.
                    double count = w.play().comboCount;
                    g.tap(c->first, c->second);
                    if (w.config().isComboMode) problems.push_back("fire survived the miss");
                    if (w.play().comboCount != count) problems.push_back("the miss changed the count");
                    phase = Rest;
                }
                return true;
            }
            return false;
        };
        s.afterFrame = [&](SimGame& g) {
            SimWorld& w = g.world();
            const auto& turns = g.turns();
            bool turnNow = !turns.empty() && turns.back().frame == w.frame();
            // Only turns that raise the combo inside an ongoing fire count here. Reaching 65 is
            // left out because it starts the next fire level.
            if (turnNow && turns.back().comboAfter != turns.back().comboBefore && turns.back().fireBefore &&
                turns.back().fireAfter && turns.back().comboAfter != 65) {
                // The turn gives 20 frames back before the bar's own step of this frame, only above 20.
                int expected = (fireBefore > 20 ? fireBefore - 20 : fireBefore) + 1;
                // For example, 50 must become 31, while 20 gets nothing back and becomes 21.
                if (w.fire->frame() != expected) {
                    problems.push_back("fire " + std::to_string(fireBefore) + " -> " +
                                       std::to_string(w.fire->frame()));
                }
                if (fireBefore > 20) ++givebacks;
            }
            // The before and after counts must differ, or a turn that leaves the combo standing at
            // 30 or 65 would count as a second threshold.
            if (turnNow && (turns.back().comboAfter == 30 || turns.back().comboAfter == 65) &&
                turns.back().comboBefore != turns.back().comboAfter) {
                ++thresholds;
                int level = turns.back().comboAfter == 30 ? 1 : 2;
                // With two itemF before the frame, three are needed now, or two if the turn was a
                // boss removal.
                if (itemsOnBoard(w, "itemF") < itemFBefore + 1 - (turns.back().removeType == "boss" ? 1 : 0))
                    problems.push_back("no itemF at a threshold");
                if (!w.fire->running() || w.fire->level() != level) problems.push_back("fire level");
                // Adding the frame's own length back isolates the bonus: from 40000 ms with a 17
                // ms frame and lvtime 0, the clock shows 41083, and 41083 - 40000 + 17 = 1100. A
                // waiting clock loses no time, so its step is 0.
                std::int64_t step = w.frameMs(w.frame()) - w.frameMs(w.frame() - 1);
                if (w.clock->waiting()) step = 0;
                std::int64_t added = w.clock->remainingMs() - remainingBefore + step;
                // With more than 60500 ms left the clock is set to exactly 60000 instead of
                // gaining the bonus.
                bool reset = remainingBefore - step > 60500;
                if (reset ? w.clock->remainingMs() != 60000 : added != bonus) {
                    problems.push_back("bonus " + std::to_string(added) + " from " +
                                       std::to_string(remainingBefore));
                }
                if (level == 1) {
                    phase = IdleFire;
                    fireStart = w.frame();
                    // 300 frames without taps outlast the 240 frames of fire, so its natural end
                    // falls inside this phase.
                    idleUntil = w.frame() + 300;
                } else {
                    phase = FireCombos;
                    // 90 frames leave room for combos during fire and still come well before its
                    // 240 frames are over, so the miss meets a running fire.
                    missFrom = w.frame() + 90;
                }
            }
            if (phase == IdleFire && fireEnd < 0 && !w.fire->running()) fireEnd = w.frame();
            if (phase == IdleFire && w.frame() >= idleUntil) phase = ToSixtyFive;
            if (phase == FireCombos && w.frame() >= missFrom) phase = Miss;
        };
        SimGame g(s);
        g.run();
        ASSERT_EQ(g.failure, "") << lvtime;
        EXPECT_EQ(problems, std::vector<std::string>{}) << lvtime;
        EXPECT_EQ(thresholds, 2) << lvtime;
        EXPECT_EQ(fireEnd - fireStart, 240) << lvtime;
        EXPECT_EQ(phase, Rest) << lvtime;
        // Guards against an empty pass: without a turn above 20 the give-back rule would never
        // have been tried.
        EXPECT_GT(givebacks, 0) << lvtime;
    }
}

// Ending the game mid-removal or mid-wave-change leaves nothing for the next game.
TEST(SimScenario, QuitMidTurn) {
    for (bool duringWave : {false, true}) {
        SimGame::Setup s;
        s.rulesSeed = 81;
        s.bot = Bot::BossHunter;
        SimGame g(s);
        g.begin();
        SimWorld& w = g.world();
        bool stop = false;
        while (!stop && g.failure.empty() && !g.over) {
            g.step();
            // Stops either while the old wave's shift is still pending or while a removal is
            // unresolved, the two states that hold the board closed.
            stop = duringWave ? w.wave->running() && !w.wave->shifted() : w.view().isRemoving();
        }
        ASSERT_TRUE(stop);
        int shifts = w.shifts;
        // Calls the world directly, past SimGame, so none of SimGame's frame checks run on the
        // second game.
        w.endGame();
        w.newGame(0);
        EXPECT_FALSE(Config::WAITING);
        EXPECT_FALSE(w.view().isRemoving());
        // Only the new clock may be registered; a board view, moving slot or wave change left over
        // from the old game would show up here.
        for (GameLoopUnit* u : GameLoopManager::_ins().units())
            EXPECT_EQ(u, w.clock.get());
        for (int i = 0; i < 80; ++i) {
            const BlockImage& b = w.view().blockViewData.getBlock(i);
            EXPECT_EQ(b.getPosition(), (std::pair<double, double>{59.0 * (i % 8), 59.0 * (i / 8)}));
        }
        // Long enough for a leftover wave change to arrive: WaveChangeRace counts 650 ms for one,
        // and 60 frames of about 17 ms last about 1020 ms.
        for (int f = 0; f < 60; ++f)
            w.runFrame();
        EXPECT_EQ(w.shifts, shifts) << "a wave change of the last game reached the new board";
        auto c = g.greedyChoice(false, false, SimGame::Aim::Size);
        ASSERT_TRUE(c);
        w.tap(c->first, c->second);
        EXPECT_TRUE(w.view().isRemoving());
    }
}

// A removal started in the last frames of a wave change keeps the board closed past its end.
TEST(SimScenario, WaveChangeRace) {
    SimGame::Setup s;
    s.rulesSeed = 91;
    s.bot = Bot::BossHunter;
    std::int64_t showInAt = -1;
    int races = 0;
    // Notes when the wave change is first seen, then holds the bot back until at most 85 ms (five
    // 17 ms frames) of its 650 ms remain. At 500 ms in, 150 are left and it waits; at 600 ms, 50
    // are left and it taps. Whether the board stays closed afterwards is judged by the WAITING
    // invariant, through failure.
    s.script = [&](SimGame& g) {
        SimWorld& w = g.world();
        if (w.wave->running() && showInAt < 0) showInAt = w.time.nowMs();
        if (!w.wave->running()) showInAt = -1;
        if (showInAt < 0 || !w.wave->shifted()) return false;
        std::int64_t toEnd = showInAt + 650 - w.time.nowMs();
        if (toEnd > 5 * 17 || toEnd <= 0 || Config::WAITING) return true;
        auto c = g.greedyChoice(false, false, SimGame::Aim::Size);
        if (!c) return true;
        g.tap(c->first, c->second);
        if (w.view().isRemoving()) ++races;
        return true;
    };
    SimGame g(s);
    g.run();
    ASSERT_EQ(g.failure, "");
    // Failure stays empty even if no tap fell in the window, so the races are counted too.
    EXPECT_GE(races, 2);
}

}  // namespace

namespace {

// The boss of wave index 18 closes the cycle: its coins, the wrap to index 0 and stronger monsters.
TEST(SimScenario, CycleWrap) {
    SimGame::Setup s;
    s.rulesSeed = 31;
    s.bot = Bot::BossHunter;
    // Puts the game at the last wave of the cycle and leaves the 24 monsters of the top three rows
    // one life each, so the boss falls soon.
    s.onStart = [](SimGame& g) {
        SimWorld& w = g.world();
        w.play().clearLineNum = 18;
        w.play().clearCount = 18;
        for (int i = 0; i < 24; ++i)
            w.view().getBlock(i % 8, i / 8)->life = 1;
    };
    double coinsBefore = 0;
    bool wrapped = false, shiftedIn = false;
    int shiftsAtWrap = -1;
    std::vector<std::string> problems;
    s.script = [&](SimGame& g) {
        coinsBefore = g.world().coins->launched();
        return false;
    };
    s.afterFrame = [&](SimGame& g) {
        SimWorld& w = g.world();
        const auto& turns = g.turns();
        if (!wrapped && !turns.empty() && turns.back().frame == w.frame() && turns.back().report.bossBeaten) {
            wrapped = true;
            shiftsAtWrap = w.shifts;
            // launched() is a running total, so the reading from the gap before is subtracted to
            // get this frame's coins.
            double launched = w.coins->launched() - coinsBefore;
            if (launched != 20 + turns.back().report.coins)
                problems.push_back("boss coins " + std::to_string(launched));
            if (w.play().clearLineNum != 0 || !w.play().clearBoss || w.play().clearCount != 19)
                problems.push_back("wave counters after the wrap");
        }
        // The shift comes in a later frame than the boss's defeat, so the new lives are checked at
        // the first rise of the shift count.
        if (wrapped && !shiftedIn && w.shifts > shiftsAtWrap) {
            shiftedIn = true;
            for (int i = 0; i < 24; ++i) {
                BlockImage* m = w.view().getBlock(i % 8, i / 8);
                // The 19th clear adds 100 * floor(19 / 19) = 100 to the base life, so em_1_1
                // starts at 105 and em_2_1 at 110.
                double base = m->type == "em_1_1" ? 5 : m->type == "em_2_1" ? 10 : -1;
                if (m->originLife != base + 100 || m->life != base + 100)
                    problems.push_back("life of " + m->type);
            }
        }
    };
    SimGame g(s);
    g.run();
    ASSERT_EQ(g.failure, "");
    EXPECT_TRUE(wrapped);
    EXPECT_TRUE(shiftedIn);
    EXPECT_EQ(problems, std::vector<std::string>{});
}

}  // namespace

namespace {

// Start items: the power item raises every damage by a quarter, the +5 s item starts the clock at 65 s,
// and the first threshold met before 4.5 s sets the clock back to 60 s instead of adding to it.
TEST(SimScenario, StartItems) {
    for (bool late : {false, true}) {
        SimGame::Setup s;
        s.rulesSeed = 61;
        s.items[2] = true;
        s.items[3] = true;
        s.bot = Bot::Cautious;
        s.onStart = [](SimGame& g) {
            g.world().config().startFireNum = 29;  // a test value: the first hit meets the threshold 30
            g.world().config().updateNowGameCombo();
        };
        std::int64_t remainingBefore = 0;
        std::vector<std::string> problems;
        bool met = false;
        // Holding taps until 4600 ms are counted leaves at most 60400 of the 65000 ms, below the
        // 60500 limit for the reset, so the late run must get the bonus added.
        s.script = [&](SimGame& g) {
            remainingBefore = g.world().clock->remainingMs();
            return late && g.world().clock->countedMs() < 4600;
        };
        s.afterFrame = [&](SimGame& g) {
            SimWorld& w = g.world();
            const auto& turns = g.turns();
            if (turns.empty() || turns.back().frame != w.frame()) return;
            const SimGame::Turn& t = turns.back();
            double rate = std::max(1, static_cast<int>(w.play().comboScore));
            // When the turn itself changed the count, comboScore already shows the new level, but
            // the damage used the old one. It is worked out again from comboBefore, with level 0
            // still giving a rate of 1.
            if (t.comboAfter != t.comboBefore) {
                int before = 0;
                for (int i = 0; i < 27 && t.comboBefore >= GamePlayData::comboThreshold(i); ++i)
                    before = i;
                rate = std::max(1, before);
            }
            // Hits with n of 0 have no group size to compute from. For the others, a plain damage
            // of 100 must appear as exactly 125.
            for (const auto& h : t.report.hits) {
                if (h.n == 0) continue;
                double plain = Score::attackPowerOf(h.n, 0, 0, rate, 0);
                if (h.damage != plain * 1.25 || h.damage > 250)
                    problems.push_back("damage " + std::to_string(h.damage));
            }
            if (!met && t.comboAfter == 30) {
                met = true;
                std::int64_t step = w.frameMs(w.frame()) - w.frameMs(w.frame() - 1);
                // With 60300 ms before a 17 ms frame, the clock must show 60300 - 17 + 1100 =
                // 61383.
                if (late) {
                    if (w.clock->remainingMs() != remainingBefore - step + 1100)
                        problems.push_back("late bonus");
                } else if (w.clock->remainingMs() != 60000) {
                    problems.push_back("early reset " + std::to_string(w.clock->remainingMs()));
                }
            }
        };
        SimGame g(s);
        g.begin();
        EXPECT_EQ(g.world().clock->remainingMs(), 65000);
        while (!g.over && g.failure.empty() && g.world().frame() < 1500)
            g.step();
        g.finish();
        ASSERT_EQ(g.failure, "") << late;
        EXPECT_TRUE(met) << late;
        EXPECT_EQ(problems, std::vector<std::string>{}) << late;
    }
}

}  // namespace

namespace {

// A removal that starts two frames before time over resolves in the time-over window; the wave change
// it brings does not restart the clock; the extension then gives about 15 s once.
TEST(SimScenario, TimeOverMidRemoval) {
    SimGame::Setup s;
    s.rulesSeed = 71;
    s.bot = Bot::Greedy;
    s.buyExtension = true;
    s.timeOverWindowFrames = 120;
    bool scripted = false, resolvedLate = false, waveLate = false;
    std::vector<std::string> problems;
    s.script = [&](SimGame& g) {
        SimWorld& w = g.world();
        if (scripted || !Config::GAMMING || Config::WAITING) return false;
        // The clock looks on every fifth call, so at 1498 calls the next look is two frames away,
        // at 1500. With at most 33 ms left, two 17 ms frames use up the time by then.
        if (w.clock->loopCalls() % 5 != 3 || w.clock->remainingMs() > 33) return false;
        auto c = g.greedyChoice(false, false, SimGame::Aim::Size);
        if (!c) return false;
        // Drives the boss's life far below zero, so the turn beats it however small the tapped
        // group is.
        for (int y = 0; y < 2; ++y) {
            for (int x = 3; x < 5; ++x)
                w.view().getBlock(x, y)->life = -1000;
        }
        g.tap(c->first, c->second);
        // Set only if the tap really started a removal; otherwise a later gap may try again.
        scripted = w.view().isRemoving();
        return true;
    };
    s.afterFrame = [&](SimGame& g) {
        SimWorld& w = g.world();
        // Looks only at the window between the first time over and the second, so turns played in
        // the extension are not judged.
        if (!scripted || w.timeOvers != 1) return;
        const auto& turns = g.turns();
        if (!resolvedLate && !turns.empty() && turns.back().frame == w.frame()) {
            resolvedLate = true;
            if (Config::GAMMING) problems.push_back("the turn came before time over");
            if (!turns.back().report.bossBeaten) problems.push_back("the boss was not beaten");
        }
        if (resolvedLate && !waveLate && !w.wave->running()) {
            waveLate = true;
            if (w.clock->running() || Config::GAMMING)
                problems.push_back("the wave change restarted the clock");
        }
    };
    SimGame g(s);
    g.run();
    ASSERT_EQ(g.failure, "");
    EXPECT_TRUE(scripted);
    EXPECT_TRUE(resolvedLate);
    EXPECT_TRUE(waveLate);
    EXPECT_EQ(problems, std::vector<std::string>{});
    // One time over ends the normal clock and one ends the extension, whose single use leaves
    // replayCount at 0.
    EXPECT_EQ(g.world().timeOvers, 2);
    EXPECT_EQ(g.world().play().replayCount, 0);
}

}  // namespace

namespace {

// Items first with every weapon at level 3: the generic checks of each tap and turn over many items.
TEST(SimScenario, ItemSweep) {
    for (std::uint64_t seed : {41, 42, 43}) {
        SimGame::Setup s;
        s.rulesSeed = seed;
        s.pet = 4;
        s.petLevel = 5;
        s.bot = Bot::ItemFirst;
        SimGame g(s);
        g.run();
        ASSERT_EQ(g.failure, "") << seed;
        // Counts turns by type. A type that never came up reads as 0 from the map and fails below,
        // so the sweep cannot pass without having used each of the five.
        std::map<std::string, int> kinds;
        for (const auto& t : g.turns())
            ++kinds[t.removeType];
        for (const char* k : {"boom", "cross", "color", "sort", "clear"})
            EXPECT_GT(kinds[k], 0) << seed << " " << k;
    }
}

}  // namespace
