#include <gtest/gtest.h>

#include "utils/Random.h"
#include "utils/Round.h"

TEST(Random, SameSeedSameSequenceAndAlwaysBelowOne) {
    Random a{42}, b{42};
    for (int i = 0; i < 10000; ++i) {
        double x = a.next();
        ASSERT_EQ(x, b.next());
        ASSERT_GE(x, 0.0);
        ASSERT_LT(x, 1.0);
    }
    EXPECT_EQ(a.draws(), 10000u);
}

TEST(Random, FixedValuesAcrossLibraries) {
    // mt19937_64 is fully specified; these pin our conversion so a seeded game replays anywhere.
    Random r{5489};
    EXPECT_DOUBLE_EQ(r.next(), static_cast<double>(14514284786278117030ull >> 11) * 0x1.0p-53);
    r.reseed(5489);
    // One number was drawn above, so reseeding has to clear the count as well as the state.
    EXPECT_EQ(r.draws(), 0u);
    EXPECT_EQ(r.pick(7),
              static_cast<int>(static_cast<double>(14514284786278117030ull >> 11) * 0x1.0p-53 * 7));
}

TEST(Round, HalvesGoUp) {
    struct Case {
        double in, out;
    };
    // Ties go up, not away from zero: -1.5 gives -1, where std::round gives -2.
    for (Case c : {Case{0.5, 1}, {1.49999, 1}, {2.5, 3}, {-0.5, 0}, {-1.5, -1}, {-1.51, -2}, {310.5, 311}}) {
        EXPECT_EQ(roundHalfUp(c.in), c.out) << c.in;
    }
}

// Seconds to milliseconds go through the same rounding: 62.5 ms up to 63, -62.5 ms up to -62.
TEST(Round, SecondsToWholeMilliseconds) {
    struct Case {
        double seconds;
        std::int64_t ms;
    };
    for (Case c :
         {Case{0, 0}, {0.001, 1}, {1.1, 1100}, {3, 3000}, {0.0625, 63}, {-0.0625, -62}, {15, 15000}}) {
        EXPECT_EQ(secondsToMs(c.seconds), c.ms) << c.seconds;
    }
}
