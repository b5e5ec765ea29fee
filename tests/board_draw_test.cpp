// SPDX-License-Identifier: GPL-3.0-or-later
// The box looks, the numbers, the ring and the cross as pixels on the Canvas,
// and lift tracking under the pointer.
#include "app/shell.h"
#include "game/board.h"
#include "game/board_draw.h"
#include "platform/fake/fake.h"
#include "tests/support/pixels.h"
#include "tests/support/world.h"

#include <gtest/gtest.h>

namespace {

// Draws straight onto the Canvas through the board's drawing functions and reads single pixels
// back, along with the rectangles the window was told to show. The tests share the global board
// and the fake's list of invalidations, so the fixture places two boxes far apart and empties that
// list before each test. The last two tests feed pointer positions to UpdateLift and follow the
// lift flags.
class BoardDrawTest : public GameWindow {
  protected:
    void SetUp() override {
        GameWindow::SetUp();
        board.boxCount = 2;
        board.x[0] = 100;
        board.y[0] = 100;
        board.x[1] = 300;
        board.y[1] = 250;
        // Cleared last, so that a test counts only the invalidations of its own drawing.
        fake::ClearInvalidations();
    }
};

// A box is 90 by 70: at (100, 100) it takes columns 100 to 189 and rows 100 to 169, and its
// invalidated bottom is 170, one past the last row.
TEST_F(BoardDrawTest, CoveredBoxHasSquareTopAndRoundedBottomCorners) {
    DrawBox(0, BoxLook::Covered);
    EXPECT_EQ(plat::CanvasPixel(100, 100), Black);
    EXPECT_EQ(plat::CanvasPixel(189, 100), Black);
    EXPECT_TRUE(Filled({100, 100, 190, 150}, Black));
    EXPECT_EQ(plat::CanvasPixel(100, 169), White);
    EXPECT_EQ(plat::CanvasPixel(189, 169), White);
    EXPECT_EQ(plat::CanvasPixel(145, 169), Black);
    EXPECT_EQ(plat::CanvasPixel(190, 120), White);
    EXPECT_EQ(plat::CanvasPixel(145, 170), White);
    ASSERT_EQ(fake::Invalidations().size(), 1u);
    const plat::Rect& r = fake::Invalidations()[0];
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.bottom, 170);
}

// Everything moves by three: the corner 100 becomes 97, the right column 189 becomes 186 and the
// last row 169 becomes 166.
TEST_F(BoardDrawTest, LiftedBoxIsMovedThreePixelsUpAndLeft) {
    DrawBox(0, BoxLook::Lifted);
    EXPECT_EQ(plat::CanvasPixel(97, 97), Black);
    EXPECT_EQ(plat::CanvasPixel(186, 97), Black);
    EXPECT_EQ(plat::CanvasPixel(187, 120), White);
    EXPECT_EQ(plat::CanvasPixel(142, 166), Black);
    EXPECT_EQ(plat::CanvasPixel(142, 167), White);
}

// The checked area starts at 90, so it takes in the lifted position at 97 as well as the covered
// one.
TEST_F(BoardDrawTest, BlankWipesACoveredOrLiftedBoxAndItsNumber) {
    DrawBox(0, BoxLook::Covered);
    DrawBox(0, BoxLook::Lifted);
    DrawNumber(0);
    DrawBox(0, BoxLook::Blank);
    EXPECT_TRUE(Filled({90, 90, 200, 180}, White));
}

TEST_F(BoardDrawTest, NumbersAreCentredInTheirBox) {
    board.x[1] = 300;
    // Index 0 shows 1 and index 9 shows 10, the narrow and the wide case.
    for (int i : {0, 9}) {
        ClearCanvas();
        board.x[i] = 300;
        board.y[i] = 200;
        DrawNumber(i);
        // The limits start inside out, so the first inked pixel sets all four; with no ink, right
        // stays -1 and the assertion below stops the test.
        int left = 639, right = -1, top = 479, bottom = -1;
        for (int y = 150; y < 320; ++y)
            for (int x = 250; x < 450; ++x)
                if (plat::CanvasPixel(x, y) != White) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        ASSERT_GE(right, left) << "nothing drawn for box " << i;
        // Glyph shapes differ between fonts; the ink's middle stays near the box's.
        EXPECT_NEAR((left + right) / 2.0, 300 + 44.5, 6) << i;
        EXPECT_NEAR((top + bottom) / 2.0, 200 + 34.5, 10) << i;
        EXPECT_GT(right - left, i == 9 ? 45 : 10) << "ten is drawn as two characters";
    }
}

// The middle is (319, 239) and the radius 150, so the ring passes through y = 89 at the top and x
// = 469 at the right.
TEST_F(BoardDrawTest, RingIsRedAroundTheMiddleAndInvalidatesTheWindow) {
    DrawCircleMark();
    EXPECT_EQ(plat::CanvasPixel(319, 89), Red);
    EXPECT_EQ(plat::CanvasPixel(469, 239), Red);
    EXPECT_EQ(plat::CanvasPixel(319, 239), White);
    const plat::Rect& r = fake::Invalidations().back();
    EXPECT_EQ(r.right - r.left, 639);
    EXPECT_EQ(r.bottom - r.top, 479);
}

TEST_F(BoardDrawTest, CrossIsARedXOverTheBox) {
    DrawCrossMark(0);
    // The 60 by 50 cross is centred in the 90 by 70 box: 15 pixels in from the left and 10 from
    // the top.
    int ox = 115, oy = 110;
    EXPECT_EQ(plat::CanvasPixel(ox + 30, oy + 25), Red); // where the bars cross
    EXPECT_EQ(plat::CanvasPixel(ox + 8, oy + 8), Red);   // the four arms
    EXPECT_EQ(plat::CanvasPixel(ox + 52, oy + 8), Red);
    EXPECT_EQ(plat::CanvasPixel(ox + 8, oy + 42), Red);
    EXPECT_EQ(plat::CanvasPixel(ox + 52, oy + 42), Red);
    EXPECT_EQ(plat::CanvasPixel(ox + 30, oy + 5), White); // between the arms
    EXPECT_EQ(plat::CanvasPixel(ox + 5, oy + 25), White);
    // Equal counts mean that no red lies outside the cross's own area.
    EXPECT_EQ(CountColour({0, 0, 639, 479}, Red), CountColour({ox, oy, ox + 61, oy + 51}, Red));
    const plat::Rect& r = fake::Invalidations().back();
    EXPECT_EQ(r.left, ox);
    EXPECT_EQ(r.top, oy);
    EXPECT_EQ(r.right, ox + 60);
    EXPECT_EQ(r.bottom, oy + 50);
}

TEST_F(BoardDrawTest, PointerLiftsACoveredBoxAndDropsItOnItsBorder) {
    DrawBox(0, BoxLook::Covered);
    DrawBox(1, BoxLook::Covered);
    UpdateLift(100, 100); // the lifting test includes the edges
    EXPECT_EQ(board.lift[0], 1);
    EXPECT_EQ(plat::CanvasPixel(97, 97), Black);
    // The lifted box ends at column 186 and row 166, so this pixel of the old position must have
    // been wiped.
    EXPECT_EQ(plat::CanvasPixel(189, 167), White);
    UpdateLift(100, 100); // the dropping test excludes them
    EXPECT_EQ(board.lift[0], 0);
    EXPECT_EQ(plat::CanvasPixel(97, 97), White);
    EXPECT_EQ(plat::CanvasPixel(189, 100), Black);
    UpdateLift(150, 130);
    EXPECT_EQ(board.lift[0], 1);
    // One move from box to box does both: the first drops and the second lifts in the same call.
    UpdateLift(350, 280);
    EXPECT_EQ(board.lift[0], 0);
    EXPECT_EQ(board.lift[1], 1);
}

TEST_F(BoardDrawTest, OpenedBoxesNeverLift) {
    // Box 0 now lies below the next expected index and counts as opened; the same point lifts it
    // in the test above.
    board.nextExpected = 1;
    UpdateLift(150, 130);
    EXPECT_EQ(board.lift[0], 0);
    EXPECT_TRUE(fake::Invalidations().empty());
}

} // namespace
