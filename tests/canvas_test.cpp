// SPDX-License-Identifier: GPL-3.0-or-later
// The Canvas keeps the drawing rules the board relies on: a shape given by
// (left, top, right, bottom) covers left..right-1 and top..bottom-1, a one-pixel
// pen takes its outermost pixels, a wide pen is centred on the outline, strokes
// in white remove exactly the strokes drawn in black, and a font's height is its
// cell height.
#include "platform/api/canvas.h"
#include "platform/backend.h"
#include "platform/canvas_image.h"
#include "platform/fake/fake.h"
#include "tests/support/pixels.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace {

// Draws shapes and text on a 639 by 479 Canvas over the fake platform and reads the pixels back,
// at scales 1 and 2. Pens, brushes and fonts are selected into the Canvas and stay in force until
// the next selection, so each test selects what it depends on before it draws. Most checks use
// logical pixels, and those about exact coverage use device pixels, scale times as many each way.
// Later tests cover which areas need showing again, and a Canvas whose memory the display reads,
// where drawing must wait for the reader.
class CanvasTest : public testing::TestWithParam<int> {
  protected:
    // The scale is set before the Canvas is created, because it decides how many device pixels the
    // Canvas has.
    void SetUp() override {
        fake::Reset();
        fake::SetScale(GetParam());
        plat::CreateCanvas(639, 479);
    }
    void TearDown() override {
        plat::DeleteCanvas();
        fake::Reset();
    }
};

using plat::StockBrush;
using plat::StockPen;

TEST_P(CanvasTest, StartsWhite) {
    EXPECT_TRUE(Filled({0, 0, 639, 479}, White));
}

TEST_P(CanvasTest, RectangleCoversLeftToRightMinusOne) {
    plat::SelectObject(plat::GetStockObject(StockPen::Black));
    plat::SelectObject(plat::GetStockObject(StockBrush::Black));
    plat::Rectangle(10, 20, 30, 25);
    EXPECT_TRUE(Filled({10, 20, 30, 25}, Black));
    // Counted over a wider area than the shape, so a pixel too many on the right or below would
    // show: 20 columns by 5 rows is 100.
    EXPECT_EQ(CountColour({0, 0, 60, 60}, Black), 20 * 5);
}

TEST_P(CanvasTest, OnePixelPenDrawsTheOutermostPixels) {
    plat::SelectObject(plat::GetStockObject(StockPen::Black));
    // The hollow brush leaves the inside alone, so only the pen's pixels at 10 and 19 are black
    // and 11 to 18 stay white.
    plat::SelectObject(plat::GetStockObject(StockBrush::Hollow));
    plat::Rectangle(10, 10, 20, 20);
    EXPECT_TRUE(Filled({10, 10, 20, 11}, Black));
    EXPECT_TRUE(Filled({10, 19, 20, 20}, Black));
    EXPECT_TRUE(Filled({10, 10, 11, 20}, Black));
    EXPECT_TRUE(Filled({19, 10, 20, 20}, Black));
    EXPECT_TRUE(Filled({11, 11, 19, 19}, White));
}

TEST_P(CanvasTest, WidePenIsCentredOnTheEllipse) {
    plat::Pen thick = plat::CreatePen(30, plat::RGB(255, 0, 0));
    plat::SelectObject(thick);
    plat::SelectObject(plat::GetStockObject(StockBrush::Hollow));
    plat::Ellipse(169, 89, 469, 389); // radius 150 about (319, 239)
    EXPECT_EQ(plat::CanvasPixel(319, 239), White);
    // Half of the 30 pixel pen lies on each side of the outline, so the band reaches 15 either
    // way: 13 is inside it and 17 outside.
    for (int offset : {-13, 0, 13}) {
        EXPECT_EQ(plat::CanvasPixel(319, 89 + offset), Red) << offset;
        EXPECT_EQ(plat::CanvasPixel(169 + offset, 239), Red) << offset;
    }
    EXPECT_EQ(plat::CanvasPixel(319, 89 - 17), White);
    EXPECT_EQ(plat::CanvasPixel(319, 89 + 17), White);
    plat::DeleteObject(thick);
}

TEST_P(CanvasTest, PolygonIsFilled) {
    plat::Brush red = plat::CreateSolidBrush(plat::RGB(255, 0, 0));
    plat::Pen thin = plat::CreatePen(1, plat::RGB(255, 0, 0));
    plat::SelectObject(thin);
    plat::SelectObject(red);
    const plat::Point square[] = {{100, 100}, {140, 100}, {140, 140}, {100, 140}};
    plat::Polygon(square, 4);
    // The pen draws on the end coordinates too, so the square includes column and row 140. The
    // outline is closed without repeating the first point.
    EXPECT_TRUE(Filled({100, 100, 141, 141}, Red));
    EXPECT_EQ(plat::CanvasPixel(99, 120), White);
    EXPECT_EQ(plat::CanvasPixel(142, 120), White);
}

TEST_P(CanvasTest, WhiteStrokesRemoveExactlyTheBlackOnes) {
    const plat::Point chain[] = {{5, 7}, {300, 123}, {17, 400}, {638, 478}, {320, 0}, {1, 1}};
    // The call below passes a chain count of 1, so only the 6 is used and all the points form one
    // chain.
    int counts[] = {6, 3};
    plat::SelectObject(plat::GetStockObject(StockPen::Black));
    plat::PolyPolyline(chain, counts, 1);
    // Draws points 1 to 3 a second time as a chain of their own. The white pass goes over the
    // whole chain once, so it clears everything only if a segment covers the same pixels in either
    // chain and through either function.
    plat::Polyline(chain + 1, 3);
    EXPECT_GT(CountColour({0, 0, 639, 479}, Black), 1000);
    plat::SelectObject(plat::GetStockObject(StockPen::White));
    plat::Polyline(chain, 6);
    EXPECT_TRUE(Filled({0, 0, 639, 479}, White));
}

// Copies of one small chain are written from the pixels of the first one; each
// must cover what stepping along its own segments covers, and a copy the edge
// of the Canvas cuts off is stepped along.
TEST_P(CanvasTest, MovedCopiesOfASmallChainCoverTheSamePixelsMoved) {
    const int s = GetParam();
    const plat::Point shape[] = {{0, 0}, {7, -3}, {9, 6}, {-4, 8}, {-1, 2}, {0, 0}};
    // The first origin puts the shape's leftmost point at x = -6, so the left edge cuts that copy;
    // the other two lie wholly on the Canvas.
    const plat::Point origins[] = {{-2, 100}, {200, 100}, {300, 300}};
    std::vector<plat::Point> points;
    for (plat::Point origin : origins) {
        for (plat::Point p : shape)
            points.push_back({origin.x + p.x, origin.y + p.y});
    }
    int counts[] = {6, 6, 6};
    plat::SelectObject(plat::GetStockObject(StockPen::Black));
    plat::PolyPolyline(points.data(), counts, 3);

    int compared = 0;
    for (int y = 95 * s; y < 110 * s; ++y) {
        for (int x = 0; x < 8 * s; ++x) {
            // The visible part of the cut copy is the reference. The others lie 200 - (-2) = 202
            // and 300 - (-2) = 302 pixels to the right, the last also 200 down, all times the
            // scale.
            const plat::Colour cut = plat::CanvasDevicePixel(x, y);
            EXPECT_EQ(plat::CanvasDevicePixel(x + 202 * s, y), cut) << x << "," << y;
            EXPECT_EQ(plat::CanvasDevicePixel(x + 302 * s, y + 200 * s), cut) << x << "," << y;
            // Counts the black pixels compared, so that white matching white everywhere cannot
            // pass the test.
            compared += cut == Black;
        }
    }
    EXPECT_GT(compared, 10);

    plat::SelectObject(plat::GetStockObject(StockPen::White));
    plat::PolyPolyline(points.data(), counts, 3);
    EXPECT_TRUE(Filled({0, 0, 639, 479}, White));
}

TEST_P(CanvasTest, FontHeightIsTheCellHeight) {
    plat::Font font = plat::CreateFont("Century Gothic", 78, 1000);
    plat::SelectObject(font);
    plat::Size one = plat::GetTextExtent("1");
    plat::Size ten = plat::GetTextExtent("10");
    EXPECT_EQ(one.cy, 78);
    EXPECT_GT(ten.cx, one.cx);
    // The cell begins at the given point: with a height of 78 it takes rows 100 to 177, and the
    // ink must keep within it.
    plat::TextOut(100, 100, "8");
    // The glyph lies inside its cell.
    EXPECT_GT(CountColour({100, 100, 100 + one.cx + 2, 178}, Black), 50);
    EXPECT_EQ(CountColour({0, 0, 639, 99}, Black), 0);
    EXPECT_EQ(CountColour({0, 179, 639, 479}, Black), 0);
    plat::DeleteObject(font);
}

// A narrowed font takes that share of the width, on the same rows: the
// cell, the baseline and the height of every glyph stay.
TEST_P(CanvasTest, NarrowedFontKeepsTheRowsAndTakesItsShareOfTheWidth) {
    const int s = plat::CanvasScale();
    struct Drawn {
        int advance;
        int cell;
        int left, right, top, bottom; // the ink, in device pixels
    };
    // Draws the word in a font of the given width share and measures its ink. The sheet is wiped
    // white first, so the second call does not measure the first one's word.
    auto draw = [s](int percent) {
        plat::Font font = plat::CreateFont("Century Gothic", 35, 1000,
                                           plat::FontQuality::NonAntialiased, percent);
        plat::Font previous = plat::SelectObject(font);
        plat::SelectObject(plat::GetStockObject(StockBrush::White));
        plat::PatBlt(0, 0, 639, 479);
        plat::TextOut(20, 100, "Wimbledon");
        // The ink limits start inside out, so the first inked pixel replaces all four.
        Drawn d{plat::GetTextExtent("Wimbledon").cx,
                plat::GetTextExtent("Wimbledon").cy,
                639 * s,
                -1,
                479 * s,
                -1};
        for (int y = 0; y < 479 * s; ++y)
            for (int x = 0; x < 639 * s; ++x)
                if (plat::CanvasDevicePixel(x, y) != White) {
                    d.left = std::min(d.left, x);
                    d.right = std::max(d.right, x);
                    d.top = std::min(d.top, y);
                    d.bottom = std::max(d.bottom, y);
                }
        // The old font goes back in before the new one is deleted, so the Canvas is not left with
        // a deleted font selected.
        plat::SelectObject(previous);
        plat::DeleteObject(font);
        return d;
    };
    const Drawn own = draw(100), narrow = draw(60);
    EXPECT_EQ(narrow.cell, own.cell);
    // The advance is in logical pixels, so a word 200 wide should come out between 118 and 122.
    // The ink limits below are device pixels, and their tolerance grows with the scale.
    EXPECT_NEAR(narrow.advance, own.advance * 60 / 100, 2);
    EXPECT_NEAR(narrow.right - narrow.left, (own.right - own.left) * 60 / 100, 3 * s);
    EXPECT_NEAR(narrow.left, own.left, s);
    EXPECT_EQ(narrow.top, own.top);
    EXPECT_EQ(narrow.bottom, own.bottom);
}

TEST_P(CanvasTest, SelectionHandsBackThePreviousObject) {
    plat::Pen white = plat::GetStockObject(StockPen::White);
    plat::Pen before = plat::SelectObject(white);
    // Selecting the old pen again must return the white one, which shows both that white was
    // really selected and that the returned object can be put back. The text colour works the same
    // way and starts black.
    EXPECT_EQ(plat::SelectObject(before).id, white.id);
    EXPECT_EQ(plat::SetTextColor(plat::RGB(1, 2, 3)), plat::RGB(0, 0, 0));
    EXPECT_EQ(plat::SetTextColor(plat::RGB(0, 0, 0)), plat::RGB(1, 2, 3));
}

// Each test runs once per scale; in the test names the suffix is the index, so /0 is scale 1 and
// /1 is scale 2.
INSTANTIATE_TEST_SUITE_P(Scales, CanvasTest, testing::Values(1, 2));

} // namespace

namespace {

// The window copies only what changed: text written again over itself is no
// change, so the idle table costs nothing to show again.
TEST(CanvasDamage, OnlyChangedPixelsNeedShowingAgain) {
    fake::Reset();
    plat::CreateCanvas(639, 479);
    const plat::Rect all{0, 0, 639, 479};
    // Takes whatever creating the Canvas left as damage, so that what follows comes from the line
    // alone.
    plat::backend::TakeCanvasDamage(all);

    // A long slanting line: what changed is the strip along it, not its box.
    const plat::Point chain[] = {{10, 10}, {200, 40}};
    plat::SelectObject(plat::GetStockObject(plat::StockPen::Black));
    plat::Polyline(chain, 2);
    std::vector<plat::Rect> damage = plat::backend::TakeCanvasDamage(all);
    auto covered = [&](int x, int y) {
        for (const plat::Rect& r : damage) {
            if (x >= r.left && x < r.right && y >= r.top && y < r.bottom)
                return true;
        }
        return false;
    };
    // Adds up the rectangles one by one; any overlap counts twice, so the sum is never less than
    // the area they cover.
    int area = 0;
    for (const plat::Rect& r : damage)
        area += (r.right - r.left) * (r.bottom - r.top);
    for (int y = 0; y < 479; ++y) {
        for (int x = 0; x < 639; ++x) {
            if (plat::CanvasPixel(x, y) == Black) {
                EXPECT_TRUE(covered(x, y)) << x << "," << y;
            }
        }
    }
    // At x = 195 the line has come down to about y = 39, so row 12 there is far from any changed
    // pixel.
    EXPECT_FALSE(covered(195, 12)) << "the far corner of the line's box";
    // The line's box is 191 by 31, or 5921 pixels; the strip must stay below three quarters of
    // that, 4440.
    EXPECT_LT(area, 191 * 31 * 3 / 4);
    EXPECT_TRUE(plat::backend::TakeCanvasDamage(all).empty()) << "taken once";

    plat::Font font =
        plat::CreateFont("Century Gothic", 35, 1000, plat::FontQuality::NonAntialiased);
    plat::SelectObject(font);
    plat::TextOut(300, 300, "Tiger");
    EXPECT_FALSE(plat::backend::TakeCanvasDamage(all).empty());
    // The text is written again, but no pixel gets a new value, and damage goes by values and not
    // by calls.
    plat::TextOut(300, 300, "Tiger");
    EXPECT_TRUE(plat::backend::TakeCanvasDamage(all).empty()) << "the same text again";

    // Damage outside the invalidated part stays for a later invalidation.
    plat::Polyline(chain, 2);
    // The line is still black from above, so it is this white pass that changes pixels. They lie
    // between x = 10 and 200, outside the first part asked for, so that call returns nothing and
    // the next one over the whole Canvas still finds them.
    plat::SelectObject(plat::GetStockObject(plat::StockPen::White));
    plat::Polyline(chain, 2);
    EXPECT_TRUE(plat::backend::TakeCanvasDamage({400, 400, 639, 479}).empty());
    EXPECT_FALSE(plat::backend::TakeCanvasDamage(all).empty());
    plat::DeleteObject(font);
    plat::DeleteCanvas();
}

// A Canvas in memory the display reads from: whatever draws on it first waits
// for the display to finish reading, before a single pixel changes.
class CanvasInSharedMemory : public testing::TestWithParam<int> {
  protected:
    // Sharing is switched on before the Canvas is created, since that is when its pixels get their
    // place in the shared memory.
    void SetUp() override {
        fake::Reset();
        fake::SetScale(GetParam());
        fake::ShareCanvasMemory(true);
        plat::CreateCanvas(639, 479);
    }
    void TearDown() override {
        plat::DeleteCanvas();
        fake::Reset();
    }
};

// One way of drawing to be tested. The optional first step runs before the display starts reading,
// so what it draws is not part of the check; by default it does nothing.
struct Drawing {
    const char* name;
    std::function<void()> draw;
    std::function<void()> before = [] {};
};

const plat::Point chainPoints[] = {{5, 7}, {300, 123}, {17, 400}, {5, 7}};
// Serves the recorded chain below as well, so those chains must also have four points.
int chainCounts[] = {4};

const Drawing drawings[] = {
    {"PatBlt", [] { plat::PatBlt(10, 10, 50, 50); }},
    {"FillRect",
     [] {
         // The brush is an argument here, so this fills black whatever brush is selected.
         plat::FillRect({5, 5, 9, 9}, plat::GetStockObject(StockBrush::Black));
     }},
    {"Rectangle", [] { plat::Rectangle(10, 20, 30, 25); }},
    {"Ellipse", [] { plat::Ellipse(100, 100, 200, 150); }},
    {"Polyline", [] { plat::Polyline(chainPoints, 4); }},
    {"PolyPolyline", [] { plat::PolyPolyline(chainPoints, chainCounts, 1); }},
    // A copy of a chain drawn before is written from that chain's pixels.
    {"recorded chain",
     [] {
         // The same shape as the chain drawn beforehand, moved by 100 both ways: (107, 97) becomes
         // (207, 197).
         const plat::Point moved[] = {{200, 200}, {207, 197}, {209, 206}, {200, 200}};
         plat::PolyPolyline(moved, chainCounts, 1);
     },
     [] {
         const plat::Point first[] = {{100, 100}, {107, 97}, {109, 106}, {100, 100}};
         plat::PolyPolyline(first, chainCounts, 1);
     }},
    {"TextOut", [] { plat::TextOut(300, 300, "Tiger 123"); }},
};

TEST_P(CanvasInSharedMemory, EveryDrawingWaitsForTheDisplayBeforeItWrites) {
    for (const Drawing& drawing : drawings) {
        SCOPED_TRACE(drawing.name);
        // Starts afresh for each entry: a white Canvas, so that black drawing changes something,
        // and a wait count back at zero.
        SetUp();
        // The image's pixels must begin where the shared memory does, or the comparisons below
        // would watch memory the Canvas does not use.
        ASSERT_EQ(plat::CanvasImage()->constBits(),
                  reinterpret_cast<const uchar*>(fake::SharedCanvasMemory().data()));
        plat::SelectObject(plat::GetStockObject(StockPen::Black));
        plat::SelectObject(plat::GetStockObject(StockBrush::Black));
        drawing.before();
        EXPECT_EQ(fake::CanvasReadWaits(), 0);
        // From here the display counts as reading, and the next drawing has to wait. The copy
        // taken after it is what the pixels must still be at the moment of that wait.
        plat::CanvasBeingRead();
        const std::vector<std::uint32_t> before = fake::SharedCanvasMemory();
        drawing.draw();
        EXPECT_EQ(fake::CanvasReadWaits(), 1);
        EXPECT_EQ(fake::PixelsAtLastReadWait(), before)
            << "pixels changed before the display had finished reading them";
        EXPECT_NE(fake::SharedCanvasMemory(), before) << "drawn elsewhere than the shared memory";
        plat::SelectObject(plat::GetStockObject(StockPen::White));
        plat::SelectObject(plat::GetStockObject(StockBrush::White));
        // Nothing has been marked as being read since the last wait, so this drawing must go ahead
        // and leave the count at 1.
        drawing.draw();
        EXPECT_EQ(fake::CanvasReadWaits(), 1) << "waited with nothing to wait for";
    }
}

// When the memory is about to go, the Canvas moves out with its pixels, and
// draws on in memory of its own.
TEST_P(CanvasInSharedMemory, MovingOutKeepsThePixels) {
    plat::SelectObject(plat::GetStockObject(StockPen::Black));
    plat::Polyline(chainPoints, 4);
    plat::TextOut(300, 300, "Tiger");
    // A deep copy, so it keeps the pixels as they were whatever happens to the shared memory.
    const QImage shared = plat::CanvasImage()->copy();
    // The move takes place with a read still under way.
    plat::CanvasBeingRead();
    plat::MoveCanvasToOwnMemory();
    const std::vector<std::uint32_t> left = fake::SharedCanvasMemory();
    ASSERT_NE(plat::CanvasImage()->constBits(),
              reinterpret_cast<const uchar*>(fake::SharedCanvasMemory().data()));
    EXPECT_EQ(*plat::CanvasImage(), shared);
    // The ratio has to come along too, as it ties logical coordinates to device pixels at scale 2.
    EXPECT_EQ(plat::CanvasImage()->devicePixelRatio(), GetParam());

    // Taken after the move, so waits up to this point are not counted. The rectangle must then
    // appear on the Canvas without another wait and without altering the memory left behind.
    const int waits = fake::CanvasReadWaits();
    plat::SelectObject(plat::GetStockObject(StockBrush::Black));
    plat::Rectangle(10, 20, 30, 25);
    EXPECT_TRUE(Filled({10, 20, 30, 25}, Black));
    EXPECT_EQ(fake::CanvasReadWaits(), waits);
    EXPECT_EQ(fake::SharedCanvasMemory(), left);
}

INSTANTIATE_TEST_SUITE_P(Scales, CanvasInSharedMemory, testing::Values(1, 2));

} // namespace
