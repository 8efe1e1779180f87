/*
 * Tests the table of enemy kinds and the 24-slot maps built from it. A map is one of six patterns,
 * picked at random, whose 0 and 1 cells are raised by the level, so a cell names either the
 * level's own kind or the next one. The random tests reseed the shared rules generator, which
 * makes their draws repeatable.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "data/Config.h"
#include "data/rival/RivalData.h"
#include "utils/Random.h"

namespace {

using Slots = RivalData::MapSlots;

// The six patterns as the designers drew them, row 0, row 1, row 2.
const Slots PATTERNS[6] = {
    {0, 0, 0, 0, 0, 0, 0, 0, /**/ 0, 0, 1, 1, 1, 1, 0, 0, /**/ 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 1, 1, 1, 1, 0, 0, /**/ 0, 0, 0, 1, 1, 0, 0, 0, /**/ 0, 0, 0, 0, 0, 0, 0, 0},
    {1, 0, 0, 0, 0, 0, 0, 1, /**/ 1, 0, 0, 1, 1, 0, 0, 1, /**/ 1, 0, 0, 0, 0, 0, 0, 1},
    {0, 0, 0, 1, 1, 0, 0, 0, /**/ 0, 1, 1, 0, 0, 1, 1, 0, /**/ 0, 0, 0, 1, 1, 0, 0, 0},
    {0, 0, 1, 1, 1, 1, 0, 0, /**/ 0, 0, 1, 1, 1, 1, 0, 0, /**/ 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 1, 0, 1, 0, 1, 0, 1, /**/ 1, 0, 1, 0, 1, 0, 1, 0, /**/ 0, 1, 0, 1, 0, 1, 0, 1},
};

TEST(RivalData, KindsTable) {
    const double lives[] = {5,   10,  15,  30,  45,  60,  80,  100, 120, 150, 180,
                            220, 260, 300, 350, 400, 500, 600, 900, 900, 900};
    RivalData rivals;
    ASSERT_EQ(rivals.rivalNum, 21);
    for (int k = 0; k < 21; ++k) {
        const RivalAttData& kind = rivals.getRivalData(k);
        EXPECT_EQ(kind.life, lives[k]) << k;
        EXPECT_EQ(kind.imageName, "e" + std::to_string(k + 1));
        EXPECT_EQ(kind.score, 50 * k);
    }
    // Kind k is drawn with frame k + 1 under the code of entry k.
    for (int k = 0; k < Config::EBLOCK_NUM; ++k)
        EXPECT_EQ(Config::EBLOCK_FRAME.at(Config::EBLOCK_TYPE[k]), k + 1);
}

TEST(RivalData, PatternsNextKindCountsAndBossLives) {
    RivalData rivals;
    const int nextKindCells[] = {4, 6, 8, 8, 8, 12};
    // Slots 3, 4, 11 and 12 are the middle two columns of the first two rows, and the boss's life
    // is their sum. Pattern 0 has kinds 0, 0, 1, 1 there: 5 + 5 + 10 + 10 = 30.
    const int bossLifeAtLevel0[] = {30, 40, 30, 30, 40, 30};
    for (int p = 0; p < 6; ++p) {
        EXPECT_EQ(rivals.map[p], PATTERNS[p]) << p;
        EXPECT_EQ(std::count(PATTERNS[p].begin(), PATTERNS[p].end(), 1), nextKindCells[p]) << p;
        double boss = 0;
        for (int slot : {3, 4, 11, 12})
            boss += rivals.getRivalData(PATTERNS[p][slot]).life;
        EXPECT_EQ(boss, bossLifeAtLevel0[p]) << p;
    }
}

TEST(RivalData, MapDataFollowsThePickedPatternAtTheCappedLevel) {
    struct Case {
        int level, base;
    };
    // The level added to the pattern stops at 16, so levels 17 and 18 give the same cells as 16
    // and the highest kind used is 17.
    const Case cases[] = {{0, 0}, {1, 1}, {15, 15}, {16, 16}, {17, 16}, {18, 16}};
    RivalData rivals;
    Random::rules().reseed(2024);
    for (const Case& c : cases) {
        std::set<int> seen;
        for (int call = 0; call < 60; ++call) {
            // This is a copy of the generator, so drawing from it foretells the pick without
            // moving the shared one. It holds only while getMapData makes the same pick(6) as its
            // next draw.
            Random peek = Random::rules();
            const int pattern = peek.pick(6);
            Slots expected;
            for (int i = 0; i < 24; ++i)
                expected[i] = PATTERNS[pattern][i] + c.base;
            ASSERT_EQ(rivals.getMapData(c.level), expected) << "level " << c.level;
            seen.insert(pattern);
        }
        EXPECT_EQ(seen.size(), 6u) << "every pattern comes up, level " << c.level;
    }
}

TEST(RivalData, EachCallDrawsOnceAndReturnsItsOwnList) {
    RivalData rivals;
    Random::rules().reseed(7);
    const auto before = Random::rules().draws();
    Slots a = rivals.getMapData(0);
    Slots b = rivals.getMapData(0);
    EXPECT_EQ(Random::rules().draws() - before, 2u);
    // Writing to one list must reach neither the other list nor the stored patterns, which the
    // next call reads again.
    a[0] = 99;
    EXPECT_NE(b[0], 99);
    EXPECT_NE(rivals.getMapData(0)[0], 99);
    for (int v : b)
        EXPECT_TRUE(v == 0 || v == 1);
}

}  // namespace
