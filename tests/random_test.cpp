// SPDX-License-Identifier: GPL-3.0-or-later
// The layout generator must repeat the classic sequence exactly: layouts, and
// so a recorded game, depend on it.
#include "game/random.h"

#include <gtest/gtest.h>

TEST(NextRandom, SeedOneGivesTheKnownSequence) {
    SeedRandom(1);
    EXPECT_EQ(NextRandom(), 41);
    EXPECT_EQ(NextRandom(), 18467);
    EXPECT_EQ(NextRandom(), 6334);
}

TEST(NextRandom, StaysWithinFifteenBitsWhateverTheSeed) {
    for (int seed : {0, -1, 0x7FFFFFFF, int(0x80000000u), 1766000000}) {
        SeedRandom(seed);
        for (int i = 0; i < 1000; ++i) {
            int r = NextRandom();
            ASSERT_GE(r, 0);
            ASSERT_LE(r, 32767);
        }
    }
}
