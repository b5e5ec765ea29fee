// SPDX-License-Identifier: GPL-3.0-or-later
// The overlap rule and the layout search: boxes never share a point, the
// search draws x before y, and a board with no room left still ends.
#include "game/board.h"
#include "game/random.h"
#include "tests/support/world.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct ApartCase {
    int dx, dy;
    bool apart;
};

void PrintTo(const ApartCase& c, std::ostream* os) {
    *os << c.dx << " right, " << c.dy << " down";
}

class BoxesApartTest : public testing::TestWithParam<ApartCase> {};

TEST_P(BoxesApartTest, KeepsTwentyPixelsOfRoomRightAndBelow) {
    const ApartCase& c = GetParam();
    EXPECT_EQ(BoxesApart(200 + c.dx, 200 + c.dy, 200, 200), c.apart);
    EXPECT_EQ(BoxesApart(200 - c.dx, 200 - c.dy, 200, 200), c.apart);
}

INSTANTIATE_TEST_SUITE_P(Edges, BoxesApartTest,
                         testing::Values(ApartCase{110, 0, false}, ApartCase{111, 0, true},
                                         ApartCase{0, 90, false}, ApartCase{0, 91, true},
                                         ApartCase{110, 90, false}, ApartCase{111, 90, true},
                                         ApartCase{0, 0, false}));

bool NoTwoBoxesShareAPoint() {
    for (int i = 0; i < board.boxCount; ++i)
        for (int j = 0; j < i; ++j)
            if (!BoxesApart(board.x[i], board.y[i], board.x[j], board.y[j]))
                return false;
    return true;
}

// Nine boxes in three columns from x = left, 183 apart, on the rows 93, 274
// and 410.
void PlaceNineBoxes(int left) {
    ResetBoard();
    SeedRandom(7);
    board.boxCount = 10;
    int i = 0;
    for (int x : {left, left + 183, left + 366})
        for (int y : {93, 274, 410}) {
            board.x[i] = x;
            board.y[i] = y;
            ++i;
        }
}

} // namespace

TEST(LayoutBoard, DrawsXBeforeYFromTheGenerator) {
    ResetBoard();
    SeedRandom(1);
    board.boxCount = 1;
    LayoutBoard();
    // 41 * 547 / 32767 = 0.68 and 18467 * 407 / 32767 = 229.4, both plus 3.
    EXPECT_EQ(board.x[0], 3);
    EXPECT_EQ(board.y[0], 232);
}

TEST(LayoutBoard, EveryLayoutKeepsTheRuleAndTheBoardEdges) {
    for (int seed = 1; seed <= 1500; ++seed) {
        ResetBoard();
        SeedRandom(seed);
        board.boxCount = 1 + seed % 10;
        board.lift[3] = 1;
        LayoutBoard();
        ASSERT_TRUE(NoTwoBoxesShareAPoint()) << "seed " << seed;
        for (int i = 0; i < board.boxCount; ++i) {
            ASSERT_GE(board.x[i], 3);
            ASSERT_LE(board.x[i], 550);
            ASSERT_GE(board.y[i], 3);
            ASSERT_LE(board.y[i], 410);
        }
        for (int i = board.boxCount; i < BoxSlots; ++i)
            ASSERT_TRUE(board.x[i] == 0 && board.y[i] == 0);
        for (int i = 0; i < BoxSlots; ++i)
            ASSERT_EQ(board.lift[i], 0);
    }
}

// The first place tried is two draws scaled to the board and truncated, x
// from the first: checked over many seeds, so that draws across the whole
// range 0..32767 go through PlaceBox, edges and rounding included.
TEST(PlaceBox, FirstPlaceIsTwoDrawsScaledAndTruncated) {
    for (int seed = 1; seed <= 20000; ++seed) {
        SeedRandom(seed);
        const int rx = NextRandom();
        const int ry = NextRandom();
        ResetBoard();
        SeedRandom(seed);
        board.boxCount = 1;
        ASSERT_TRUE(PlaceBox(0));
        ASSERT_EQ(board.x[0], rx * 547 / 32767 + 3) << "seed " << seed << ", draw " << rx;
        ASSERT_EQ(board.y[0], ry * 407 / 32767 + 3) << "seed " << seed << ", draw " << ry;
    }
}

TEST(PlaceBox, ReportsABoardWithNoRoomLeftInsteadOfSearchingForever) {
    PlaceNineBoxes(113);
    EXPECT_FALSE(PlaceBox(9));
}

TEST(PlaceBox, FindsTheOneStripThatIsLeftOpen) {
    // One pixel further right than the dead end: only the column x = 3 stays free.
    PlaceNineBoxes(114);
    ASSERT_TRUE(PlaceBox(9));
    EXPECT_EQ(board.x[9], 3);
    EXPECT_TRUE(NoTwoBoxesShareAPoint());
}
